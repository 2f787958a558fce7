#include "core/App.h"
#include "core/IdeabookApplication.h"
#include "core/ShippedSettings.h"
#include "core/SingleInstance.h"
#include "core/Startup.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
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
        QMessageBox::critical(nullptr, QStringLiteral("ideabook"),
                              QStringLiteral("The settings file ideabook.conf beside the program is "
                                             "missing or incomplete. Please reinstall the program."));
        return 1;
    }

    const QStringList documents = qapp.arguments().mid(1);

    SingleInstance guard;
    if (!guard.Acquire()) {
        // Another instance runs in this folder: it opens the documents; this
        // start must not touch its log or working folders.
        if (SingleInstance::HandOver(documents))
            return 0;
        std::fputs("ideabook: another instance runs in this folder but does not answer.\n", stderr);
        return 1;
    }

    std::unique_ptr<App> app = Startup::Run(documents);
    guard.Listen([](const QString& path) {
        if (App* a = App::instance())
            a->Event_OpenDocument(path);
    });

    // Closing the last window by hand quits like the quit command does.
    QObject::connect(&qapp, &QGuiApplication::lastWindowClosed, app.get(), [] {
        QTimer::singleShot(0, [] {
            if (!anyWindowOpen()) {
                if (App* a = App::instance())
                    a->Quit();
            }
        });
    });

    const int code = qapp.exec();
    app.reset();
    return code;
}
