#pragma once

namespace engine {
class Environment;
} // namespace engine
class AppConfig;
class AppBase;
class LogFile;

// The process-wide objects that every part of a program reaches. Each is null until the program
// start makes it; ExitCleanup deletes whatever exists on every way out of the program.

// The engine environment, made from the command line before anything else.
extern engine::Environment* g_environment;
// The configuration reader of the program's own file.
extern AppConfig* g_config;
// The application object; its constructor sets this before it starts the engine.
extern AppBase* g_app;
// Deletes the application, also a half-built one; its constructor sets this together with g_app,
// so that the exit handler reaches the application's code only in a program that has one.
extern void (*g_deleteApp)(AppBase* app);
// The log named by LOGFILE, or null when there is none.
extern LogFile* g_logFile;
