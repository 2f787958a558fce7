#pragma once
// The application core's start-up and shut-down for AppFixture: the start-up
// routine (Startup::Run) in the fixture's application folder, and on
// shut-down the application object destroyed and the core's seams reset.
// Call RegisterCoreStartup() once before the tests run (TestMain may).
class App;

namespace ibtest {
void RegisterCoreStartup();
// The application object the registered start-up made; nullptr otherwise.
App* StartedApp();
}  // namespace ibtest
