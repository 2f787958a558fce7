#pragma once
// The application object. It owns the configuration (ConfigDetails) and the
// run-time exchange dictionary shared between windows (DataExchange), answers
// the application events and the nine application-wide menu commands.
//
// A QObject, not the QApplication: tests create and destroy it per test. The
// one instance is reached through App::instance().
#include "framework/Dictionary.h"

#include <QObject>
#include <QStringList>
#include <exception>

class App : public QObject {
    Q_OBJECT
public:
    explicit App(QObject* parent = nullptr);
    ~App() override;

    // The one application object; nullptr before it is created.
    static App* instance();

    Dictionary ConfigDetails;
    Dictionary DataExchange;

    // The factory configuration: the 13 keys with typed values.
    static Dictionary BuildConfiguration();

    // Application events, raised on the main thread.
    void Event_Open();
    void Event_Close();
    // Runs the automatic update search, when it is due, on a worker and
    // returns at once; a newer release then shows the update window.
    void Event_Activate();
    // An automatic update search started by Event_Activate has not ended yet.
    bool UpdateSearchRunning() const;
    bool Event_CancelClose();
    // Logs the exception and shows the fatal-error window; true (handled).
    // A ThreadEndException or EndException is raised again unchanged.
    bool Event_UnhandledException(std::exception_ptr error);
    // A document-open request: a project file named on the command line, or
    // handed over by a second start.
    void Event_OpenDocument(const QString& path);

    // The menu handlers; true means handled.
    bool _MIAssistanceUpdates_Action();
    bool _MIAssistanceAbout_Action();
    bool _MIAssistanceWebHelp_Action();
    bool _MIAdminLogs_Action();
    bool _MIAdminGeneralSettings_Action();
    bool _MIAppQuit_Action();
    bool _MIFileLoadProject_Action();
    bool _MIFileNewProject_Action();
    bool _MIFileOpenRecent_Action();

    // The quit itself, once it is confirmed (the quit item's own handling, the
    // start window's and the log windows' quit buttons): Event_CancelClose,
    // then every window's close check, then Event_Close and the end of the
    // event loop. False when a window refused; the application runs on.
    bool Quit();

    // DataExchange OpenProjectFiles as a list (empty before the start-up).
    QStringList OpenProjectFiles() const;

private:
    void BuildPrerequisites();
    void StartupTasks();
    void FinalTasks();
    bool CancelCloseTasks();
    void LocationCheck();

    bool m_quitting = false;
    bool m_updateSearchRunning = false;
};
