/*
 * Holds the application object in a function-local static, filled by the start-up routine and
 * emptied by the shut-down one.
 */
#include "support/CoreStartup.h"

#include "core/App.h"
#include "core/CoreSeams.h"
#include "core/Startup.h"
#include "support/AppFixture.h"

#include <memory>

namespace {
std::unique_ptr<App>& started()
{
    static std::unique_ptr<App> app;
    return app;
}
}  // namespace

namespace ibtest {
void RegisterCoreStartup()
{
    SetStartupRoutines([] { started() = Startup::Run(); },
                       [] {
                           // The object goes first, so that its destructor runs before the seams
                           // change.
                           started().reset();
                           CoreSeams::ResetToDefaults();
                       });
}

App* StartedApp() { return started().get(); }
}  // namespace ibtest
