#include "core/App.h"
#include "core/CreationLeftovers.h"
#include "core/ConfigKeys.h"
#include "core/DataExchangeKeys.h"
#include "core/ResultKeys.h"

#include "core/AppPaths.h"
#include "core/CoreSeams.h"
#include "core/FileTypes.h"
#include "core/MyIdentity.h"
#include "core/MyLog.h"
#include "core/RuntimeException.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "core/ShippedSettings.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/SpellCheck.h"
#include "core/OpenProjects.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <memory>

namespace {
App* g_app = nullptr;

const QString& kOpenProjectFiles = DataExchangeKeys::OpenProjectFiles;

void info(const QString& text) { MyLog::AddEntry(QStringLiteral("Info"), text); }

// The windows that a quit has to close: visible top-level windows, not the
// transient popups and tool tips that close by themselves.
QList<QPointer<QWidget>> openWindows()
{
    QList<QPointer<QWidget>> windows;
    const auto all = QApplication::topLevelWidgets();
    for (QWidget* w : all) {
        if (!w->isWindow() || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
            continue;
        windows.append(w);
    }
    return windows;
}
}  // namespace

App::App(QObject* parent) : QObject(parent)
{
    g_app = this;
    // What the database guard refuses or stops goes to the application log.
    Database::SetEventLog([](const QString& level, const QString& message, bool show) {
        MyLog::AddEntry(level, message, show);
    });
    // A missing spelling dictionary is worth one line in the log.
    SpellCheck::SetWarningLog([](const QString& message) {
        MyLog::AddEntry(QStringLiteral("Warning"), message, false);
    });
}

App::~App()
{
    if (g_app == this)
        g_app = nullptr;
}

App* App::instance() { return g_app; }

Dictionary App::BuildConfiguration()
{
    const QString black = QStringLiteral("0|0|0");
    Dictionary d;
    d.SetValue(ConfigKeys::UpdateAutoSearch, false);
    d.SetValue(ConfigKeys::DefaultFontSize, 12);
    d.SetValue(ConfigKeys::DefaultFont, QStringLiteral("Helvetica"));
    d.SetValue(ConfigKeys::DefaultTextColour, black);
    d.SetValue(ConfigKeys::DefaultRecordSeparatorID, 0);
    d.SetValue(ConfigKeys::DefaultRecordSeparatorLine, QString(70, QLatin1Char('-')));
    d.SetValue(ConfigKeys::DefaultExportFontSize, 11);
    d.SetValue(ConfigKeys::DefaultExportFont, QStringLiteral("Courier New"));
    d.SetValue(ConfigKeys::DefaultExportTextColour, black);
    d.SetValue(ConfigKeys::CurrentSoftwareLocation, AppPaths::ExecutablePath());
    d.SetValue(ConfigKeys::DefaultHomeDirectory,
               QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    d.SetValue(ConfigKeys::AutoProjectBackup, false);
    d.SetValue(ConfigKeys::RecentProjectFiles, QString());
    return d;
}

void App::Event_Open()
{
    MyLog::Rotate();
    info(QStringLiteral("Starting application. Hello :-)"));
    ConfigDetails = BuildConfiguration();
    DataExchange = Dictionary();
    BuildPrerequisites();
    StartupTasks();
    MyIdentity::ConfigLoad();
    LocationCheck();
    // Needs the stored configuration: the recent projects and the home
    // folder name where creations happened.
    CreationLeftovers::RemoveInKnownFolders();
}

void App::BuildPrerequisites()
{
    if (!QFileInfo::exists(AppPaths::SettingsDatabasePath())) {
        info(QStringLiteral("Database AppSettings.db does not exist; creating a new one."));
        MyIdentity::DatabaseCreate();
    }
    if (!QFileInfo(AppPaths::WorkspaceFolder()).isDir()) {
        info(QStringLiteral("The folder ./Workspace/ does not exist; creating a new one."));
        AppPaths::MakeOwnerOnlyFolder(AppPaths::WorkspaceFolder());
    }
    // Folders and files an earlier run, a copy or an unpacked archive left
    // open to others hold the user's notes and settings: only the owner may
    // read them.
    for (const QString& item : {AppPaths::SystemFolder(), AppPaths::WorkspaceFolder(),
                                AppPaths::TemporaryFolder(), AppPaths::SettingsDatabasePath()})
        AppPaths::NarrowToOwner(item);
}

void App::StartupTasks()
{
    if (const auto& cleanup = CoreSeams::hooks().CleanupRecordsFolderStructure)
        cleanup();

    const QString temporary = AppPaths::TemporaryFolder();
    if (!QFileInfo(temporary).isDir()) {
        info(QStringLiteral("The folder ./Workspace/Temporary/ does not exist; creating a new one."));
        AppPaths::MakeOwnerOnlyFolder(temporary);
    } else {
        QDir dir(temporary);
        const QFileInfoList items =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& item : items) {
            // A folder goes only when it is empty; a link goes itself, never
            // what it points to.
            if (item.isDir() && !item.isSymLink())
                dir.rmdir(item.fileName());
            else
                QFile::remove(item.absoluteFilePath());
        }
    }
    DataExchange.SetValue(kOpenProjectFiles, QStringList());
}

void App::LocationCheck()
{
    const QString stored =
        ConfigDetails.Lookup(ConfigKeys::CurrentSoftwareLocation, QString()).toString();
    const QString here = AppPaths::ExecutablePath();
    if (stored.compare(here, Qt::CaseInsensitive) == 0)
        return;
    ConfigDetails.SetValue(ConfigKeys::CurrentSoftwareLocation, here);
    MyIdentity::ConfigSave(false);
    info(QStringLiteral("The location of the software has changed."));
}

void App::FinalTasks() {}

void App::Event_Close()
{
    FinalTasks();
    info(QStringLiteral("Goodbye."));
}

void App::Event_Activate()
{
    // The search waits up to a minute for the vendor's server: it runs on a
    // worker so that the application stays responsive, and only one at a
    // time (an activation during it finds one running).
    if (m_updateSearchRunning)
        return;
    if (!MyIdentity::UpdatesScheduler(30))
        return;
    const CoreSeams::Hooks& seams = CoreSeams::hooks();
    if (!seams.UpdatesCheck)
        return;
    m_updateSearchRunning = true;
    auto result = std::make_shared<Dictionary>();
    QThread* worker = QThread::create([check = seams.UpdatesCheck, result] { *result = check(); });
    worker->setObjectName(QStringLiteral("ThreadAutomaticUpdatesCheck"));
    // Queued to the main thread; dropped when the application object is gone.
    connect(worker, &QThread::finished, this, [this, result] {
        m_updateSearchRunning = false;
        if (result->Lookup(ResultKeys::UpdateAvailable, false).toBool()) {
            if (const auto& show = CoreSeams::hooks().ShowUpdatesCheck)
                show();
        }
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

bool App::UpdateSearchRunning() const { return m_updateSearchRunning; }

bool App::CancelCloseTasks() { return false; }

bool App::Event_CancelClose() { return CancelCloseTasks(); }

bool App::Event_UnhandledException(std::exception_ptr error)
{
    QString message;
    QStringList stack;
    try {
        std::rethrow_exception(error);
    } catch (const ThreadEndException&) {
        throw;
    } catch (const EndException&) {
        throw;
    } catch (const RuntimeException& e) {
        message = e.Message;
        stack = e.Stack;
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    // The lines are written before the window comes up, so they are in the
    // log whatever the window does.
    if (!message.isEmpty())
        MyLog::AddEntry(QStringLiteral("Error"), QStringLiteral("App.UnhandledException: ") + message);
    if (!stack.isEmpty()) {
        MyLog::AddEntry(QStringLiteral("Error"),
                        QStringLiteral("App.UnhandledException: ") + stack.join(QStringLiteral(" | ")));
    }
    if (const auto& show = CoreSeams::hooks().ShowFatalError)
        show();
    return true;
}

QStringList App::OpenProjectFiles() const
{
    return DataExchange.Lookup(kOpenProjectFiles, QStringList()).toStringList();
}

void App::Event_OpenDocument(const QString& path)
{
    // Only a plain file can be a project: the engine would wait forever on
    // a named pipe, and a folder or a device is no project either.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        FileTypes::ReportNotAProjectFile(QStringLiteral("App.Event_OpenDocument"), path);
        return;
    }
    // The same path form and comparison as the File menu's openers, so that
    // one file is never open twice whichever way it came.
    const QString absolute = OpenProjects::CanonicalProjectPath(path);
    if (OpenProjects::IsProjectFileOpen(absolute)) {
        if (const auto& note = CoreSeams::hooks().ShowNote) {
            note(SayProject::WindowNotificationProjectFileAlreadyOpenHeadline(),
                 SayProject::WindowNotificationProjectFileAlreadyOpenMessage(), Say1::Okay());
        }
        if (const auto& front = CoreSeams::hooks().BringProjectWindowToFront)
            front(absolute);
        return;
    }
    OpenProjects::AddOpenProjectFile(absolute);
    bool recorded = true;
    if (const auto& open = CoreSeams::hooks().OpenProjectWindow)
        open(absolute, &recorded);
    else
        recorded = false;
    // A window that gave up before it recorded its path (a refused password)
    // will not remove it when it closes; without this the file would stay
    // "already in use" until the next start.
    if (!recorded)
        OpenProjects::WithdrawOpenProjectFile(absolute);
}

bool App::_MIAssistanceUpdates_Action()
{
    if (const auto& show = CoreSeams::hooks().ShowUpdatesCheck)
        show();
    return true;
}

bool App::_MIAssistanceAbout_Action()
{
    if (const auto& show = CoreSeams::hooks().ShowAbout)
        show();
    return true;
}

bool App::_MIAssistanceWebHelp_Action()
{
    const QUrl url = ShippedSettings::VendorAddress(QStringLiteral("/Assistance/SoftwareCenter/"));
    if (url.isValid())
        Dialogs::OpenUrl(url);
    return true;
}

bool App::_MIAdminLogs_Action()
{
    if (const auto& show = CoreSeams::hooks().ShowLogViewer)
        show();
    return true;
}

bool App::_MIAdminGeneralSettings_Action()
{
    if (const auto& show = CoreSeams::hooks().ShowSettings)
        show();
    return true;
}

bool App::_MIAppQuit_Action()
{
    QString answer;
    if (const auto& ask = CoreSeams::hooks().AskQuitConfirmation)
        answer = ask(QString(), QString(), QString());
    const int number = answer.toInt();
    return number == 0;
}

bool App::_MIFileLoadProject_Action()
{
    if (const auto& load = CoreSeams::hooks().LoadProject)
        load();
    return true;
}

bool App::_MIFileNewProject_Action()
{
    Dictionary result;
    if (const auto& create = CoreSeams::hooks().CreateNewProject)
        result = create();
    if (result.Lookup(ResultKeys::Status, false).toBool()) {
        if (const auto& open = CoreSeams::hooks().OpenProjectWindow)
            open(result.Lookup(ResultKeys::FilePath, QString()).toString(), nullptr);
    }
    return true;
}

bool App::_MIFileOpenRecent_Action()
{
    if (const auto& show = CoreSeams::hooks().ShowOpenRecent)
        show();
    return true;
}

bool App::Quit()
{
    if (m_quitting)
        return false;
    // A question still waiting for its answer (a window's unsaved-changes
    // question among them) is answered first: a quit would close it without
    // an answer and end the program under the code that waits for it. It is
    // brought to the front instead. After a fatal error nothing waits. A
    // notice that is only shown (the log message window, whose own Quit
    // button may have asked for this quit) holds up no code and is closed
    // with the others.
    if (!DataExchange.Lookup(DataExchangeKeys::ForcedQuit, false).toBool()) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isWindow() && w->windowModality() != Qt::NonModal &&
                qobject_cast<QDialog*>(w)) {
                Dialogs::BringToFront(w);
                return false;
            }
        }
    }
    m_quitting = true;
    if (Event_CancelClose()) {
        m_quitting = false;
        return false;
    }
    // A project window that closes as the last one may bring the start
    // window back, so the windows are collected again until none is left.
    for (int pass = 0; pass < 8; ++pass) {
        const auto windows = openWindows();
        if (windows.isEmpty())
            break;
        for (const QPointer<QWidget>& w : windows) {
            if (w && w->isVisible() && !w->close()) {
                m_quitting = false;
                return false;
            }
        }
    }
    Event_Close();
    // Ending the loop only means something while one runs: an exit asked for
    // outside every loop would make each later modal wait return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    return true;
}
