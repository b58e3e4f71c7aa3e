#pragma once

class AppServices;
class AppState;
class Clock;
class RouterSheets;
struct ScreenContext;

// The main window's start-up sheets: terms acceptance, the document engine's setup and the
// onboarding, each built over the application's services when start-up presents it and handing
// back to the application state when it is done.
namespace StartupSheets {
void install(RouterSheets &sheets, AppServices &services, AppState &state, const ScreenContext &screen, Clock &clock);
} // namespace StartupSheets
