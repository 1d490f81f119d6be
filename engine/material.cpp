/*
 * Builds named materials and gives each new picture a fresh serial from NextSerial, so the serial
 * changes along with the picture.
 */
#include "engine/material.h"

#include <utility>

#include "engine/serial.h"

namespace engine {

Material::Material(std::string name, Image picture)
    : name_(std::move(name)), picture_(std::move(picture)), serial_(NextSerial()) {
}

void Material::SetPicture(Image picture) {
    picture_ = std::move(picture);
    serial_ = NextSerial();
}

} // namespace engine
