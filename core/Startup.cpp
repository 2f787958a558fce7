/*
 * Builds the application object and joins it to the user interface through the CoreSeams hooks; a
 * hook that is not set is skipped. Run takes the steps in order and passes ownership of the App to
 * its caller, who must keep it alive for the handlers to have any effect.
 */
#include "core/Startup.h"

#include "core/App.h"
#include "core/CoreSeams.h"
#include "core/FileTypes.h"

#include <QGuiApplication>
#include <QMetaObject>

namespace Startup {

QStringList MenuItemNames()
{
    // Paired by position with the actions table in _ApplicationAddMenuHandlers: name 0 gets action
    // 0, and so on. Adding, removing or moving an entry here needs the same change there.
    return {QStringLiteral("MIAssistanceUpdates"), QStringLiteral("MIAssistanceAbout"),
            QStringLiteral("MIAssistanceWebHelp"), QStringLiteral("MIAdminLogs"),
            QStringLiteral("MIAdminGeneralSettings"), QStringLiteral("MIAppQuit"),
            QStringLiteral("MIFileLoadProject"), QStringLiteral("MIFileNewProject"),
            QStringLiteral("MIFileOpenRecent")};
}

void _InitFileTypes()
{
    FTQOVVodeFiles::Init();
    FTTextFiles::Init();
}

std::unique_ptr<App> _NewAppInstance()
{
    auto app = std::make_unique<App>();
    if (const auto& menuBar = CoreSeams::hooks().MakeMenuBar)
        menuBar();
    return app;
}

void _ApplicationAddMenuHandlers()
{
    using Action = bool (App::*)();
    const Action actions[] = {
        &App::_MIAssistanceUpdates_Action, &App::_MIAssistanceAbout_Action,
        &App::_MIAssistanceWebHelp_Action, &App::_MIAdminLogs_Action,
        &App::_MIAdminGeneralSettings_Action, &App::_MIAppQuit_Action,
        &App::_MIFileLoadProject_Action,   &App::_MIFileNewProject_Action,
        &App::_MIFileOpenRecent_Action,
    };
    const QStringList names = MenuItemNames();
    const auto& bind = CoreSeams::hooks().AddMenuHandler;
    if (!bind)
        return;
    for (int i = 0; i < names.size(); ++i) {
        const Action action = actions[i];
        // The handler finds the application object when it runs, so a
        // binding never outlives the object it calls.
        bind(names.at(i), [action] {
            App* app = App::instance();
            return app ? (app->*action)() : true;
        });
    }
}

void _MakeDefaultView()
{
    if (const auto& view = CoreSeams::hooks().MakeDefaultView)
        view();
}

std::unique_ptr<App> Run(const QStringList& documentPaths)
{
    _InitFileTypes();
    std::unique_ptr<App> app = _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
    app->Event_Open();

    App* raw = app.get();
    for (const QString& path : documentPaths) {
        // With raw as the context object, a request still queued when the App is destroyed is
        // dropped, so the pointer is not used after its end. The lambda holds its own copy of the
        // path.
        QMetaObject::invokeMethod(
            raw, [raw, path] { raw->Event_OpenDocument(path); }, Qt::QueuedConnection);
    }
    // The cast gives null when the program runs on a plain QCoreApplication, which has no
    // activation state to follow. Connecting after Event_Open means activations during the earlier
    // steps do not reach Event_Activate.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, raw,
                         [raw](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 raw->Event_Activate();
                         });
    }
    return app;
}

}  // namespace Startup
