#pragma once
// The start-up routine, in its fixed order: file types, the application
// object and its menu bar, the nine menu handlers bound by item name, the
// start window, then App::Event_Open. Document paths (the command line) are
// queued as document-open requests, so they arrive after Event_Open, once the
// event loop runs.
#include <QStringList>
#include <memory>

class App;

namespace Startup {
std::unique_ptr<App> Run(const QStringList& documentPaths = {});

// Its steps, in the order Run takes them.
void _InitFileTypes();
std::unique_ptr<App> _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();

// The nine item names in the order of binding.
QStringList MenuItemNames();
}  // namespace Startup
