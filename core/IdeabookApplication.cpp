#include "core/IdeabookApplication.h"

#include "core/App.h"
#include "core/RuntimeException.h"

#include <QThread>

IdeabookApplication::IdeabookApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool IdeabookApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleEscapedException(std::current_exception());
    }
    return false;
}

void IdeabookApplication::HandleEscapedException(std::exception_ptr error)
{
    try {
        if (App* app = App::instance())
            app->Event_UnhandledException(error);
    } catch (const EndException&) {
        // The end of the run was asked for by unwinding: end the event loop
        // (while one runs; an exit outside every loop would only make each
        // later modal wait return at once).
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(0);
    } catch (const ThreadEndException&) {
        // Belongs to a thread's own end; nothing to report.
    } catch (...) {
        // The handler itself failed; the event is dropped, the program runs on.
    }
}
