/*
 * Defines the process-wide pointers, each null until program start sets it.
 */
#include "base/globals.h"

engine::Environment* g_environment = nullptr;
AppConfig* g_config = nullptr;
AppBase* g_app = nullptr;
void (*g_deleteApp)(AppBase* app) = nullptr;
LogFile* g_logFile = nullptr;
