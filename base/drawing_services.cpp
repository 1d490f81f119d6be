/*
 * Registers each new instance as g_drawing; destroying an instance clears g_drawing only while it
 * points there.
 */
#include "base/drawing_services.h"

DrawingServices* g_drawing = nullptr;

DrawingServices::DrawingServices() {
    g_drawing = this;
}

DrawingServices::~DrawingServices() {
    if (g_drawing == this)
        g_drawing = nullptr;
}
