#include "core/QuitRequest.h"

#include "core/App.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

namespace {
QuitRequest::Handler& handler()
{
    static QuitRequest::Handler h;
    return h;
}

int g_depth = 0;

struct InProgressScope {
    InProgressScope() { ++g_depth; }
    ~InProgressScope() { --g_depth; }
};
}  // namespace

namespace QuitRequest {
void SetHandler(Handler h) { handler() = std::move(h); }

bool InProgress() { return g_depth > 0; }

void Quit(int exitCode)
{
    InProgressScope scope;
    if (handler()) {
        handler()(exitCode);
        return;
    }
    if (App* app = App::instance()) {
        app->Quit();
        return;
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && !w->close())
            return;
    }
    // Ending the loop only means something while one runs: an exit asked for
    // outside every loop would make each later modal wait return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
}
}  // namespace QuitRequest
