// The association helper: decides from its command line before anything is
// shown, and ends with status 0 on every path.
#include "associator/App.h"
#include "associator/TestHook.h"

#include <QApplication>
#include <QTimer>
#include <QtGlobal>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    // The whole command line as the system gave it, read before the
    // application object takes its own options out of argv.
    const QString commandLine = Associator::CommandLineText(argc, argv);
    // An exception that escapes everything still ends the helper with 0.
    std::set_terminate([] { std::_Exit(0); });
    // So does a fatal failure inside Qt (no usable display for the box, for
    // one), which would otherwise abort the process.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtFatalMsg)
            std::_Exit(0);
        if (previous)
            previous(type, context, message);
    });
    try {
        // A switch means "quit at once": no window, and no display needed.
        if (Associator::App::FindsSwitch(commandLine))
            return 0;

        // Qt gets the program name alone: options of its own in the command
        // line (-platform, -style, ...) would change what the helper does.
        int qtArgc = argc > 0 ? 1 : 0;
        QApplication application(qtArgc, argv);
        Associator::App app;
        Associator::InstallTestHook();
        QTimer::singleShot(0, &application, [&app, &commandLine] {
            try {
                app.Event_Open(commandLine);
            } catch (...) {
                app.Event_UnhandledException(std::current_exception());
            }
        });
        application.exec();
    } catch (...) {
        // Whatever failed, the helper ends silently with status 0.
    }
    return 0;
}
