#include "app/InstallEverything.h"
#include "attachments/LinkVerifier.h"
#include "core/App.h"
#include "core/IdeabookApplication.h"
#include "core/MyLog.h"
#include "core/ShippedSettings.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"
#include "core/TerminationSignals.h"
#include "projectwindow/ProjectBackup.h"
#include "updates/UpdateSearch.h"

#include <QDeadlineTimer>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <memory>

namespace {
// A start-up failure, in plain text: it may quote a path or an engine message.
void showStartFailure(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ideabook"), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool anyWindowOpen()
{
    const auto all = QApplication::topLevelWidgets();
    for (QWidget* w : all) {
        if (w->isWindow() && w->isVisible())
            return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv)
{
    IdeabookApplication qapp(argc, argv);
    // Quitting is ours: the quit order (close checks, "Goodbye.") must run.
    qapp.setQuitOnLastWindowClosed(false);

    if (!ShippedSettings::Load(QCoreApplication::applicationDirPath())) {
        std::fputs("ideabook: the settings file ideabook.conf beside the program is missing or "
                   "incomplete.\n",
                   stderr);
        showStartFailure(QStringLiteral("The settings file ideabook.conf beside the program is "
                                        "missing or incomplete. Please reinstall the program."));
        return 1;
    }

    InstallEverything();

    const QStringList documents = qapp.arguments().mid(1);

    SingleInstance guard;
    if (!guard.Acquire()) {
        // Another instance runs in this folder: it opens the documents; this
        // start must not touch its log or working folders.
        if (SingleInstance::HandOver(documents))
            return 0;
        // The other instance may have been ending just then: once its lock is
        // free, this start becomes the running instance itself.
        QDeadlineTimer deadline(5000);
        bool acquired = false;
        while (!(acquired = guard.Acquire()) && !deadline.hasExpired())
            QThread::msleep(100);
        if (!acquired) {
            const QString text = QStringLiteral(
                "ideabook is already running in this folder but does not answer. Please close it "
                "and try again.");
            std::fputs(qPrintable(QStringLiteral("ideabook: ") + text + QLatin1Char('\n')), stderr);
            showStartFailure(text);
            return 1;
        }
    }

    // A request to end (a logout, kill, Ctrl+C in a terminal) is held from
    // here on, so that one coming during the start-up is not a crash exit; it
    // is answered with the quit order once the event loop runs.
    auto endRequests = std::make_unique<TerminationSignals>();

    std::unique_ptr<App> app;
    try {
        app = Startup::Run(documents);
    } catch (const std::exception& e) {
        // The message below must not hold a request to end forever.
        endRequests.reset();
        // Nothing is running yet that could show the fatal-error window.
        const QString text = QStringLiteral("ideabook could not start: ") + QString::fromUtf8(e.what());
        std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
        showStartFailure(text);
        return 1;
    }
    // Without the socket a second start cannot hand its paths over; it
    // still will not sweep this one's folders, since the lock is held.
    // Starting the program again opens its files here and brings the
    // window holding them (or the one in front) to the front.
    if (!guard.ServeDocuments())
        MyLog::AddEntry(QStringLiteral("Warning"),
                        QStringLiteral("main: a second start cannot hand its files over to this one (the local socket could not be opened)."));

    // Closing the last window by hand quits like the quit command does.
    QObject::connect(&qapp, &QGuiApplication::lastWindowClosed, app.get(), [] {
        QTimer::singleShot(0, [] {
            if (!anyWindowOpen()) {
                if (App* a = App::instance())
                    a->Quit();
            }
        });
    });

    endRequests->Serve();
    const int code = qapp.exec();
    // A backup copy still running gets to finish (within reason), so that
    // its thread never outlives the objects it reads while the process ends.
    QDeadlineTimer backupsDone(30000);
    while (ProjectBackup::RunningBackups() > 0 && !backupsDone.hasExpired())
        QThread::msleep(20);
    // A link check still waiting for its server is ended: its verdict has no
    // reader any more, and its thread must not outlive the application.
    LinkCheck::StopAll(5000);
    // Likewise an update search: a quit never waits for its time-out.
    UpdateSearch::StopAll(5000);
    app.reset();
    return code;
}
