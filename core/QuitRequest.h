#pragma once
// How a window asks the application to quit. The application's quit order
// (cancel-close check, every window's own close check, then the close
// handler) is App::Quit; a test may put its own in place with SetHandler.
// Without an application object, Quit closes the top-level windows one by one
// and ends the event loop when all of them closed; a window that refuses its
// close stops the quit.
#include <functional>

namespace QuitRequest {
using Handler = std::function<void(int exitCode)>;
void SetHandler(Handler handler);   // an empty handler restores the fallback
void Quit(int exitCode = 0);
// True while a quit is closing the windows (a window's close check can tell a
// quit from the user closing just that window).
bool InProgress();
}  // namespace QuitRequest
