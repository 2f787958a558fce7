/*
 * Keeps two sets of replaceable functions and a list of bound menu handlers. installed() starts
 * from defaults() and is what ResetToDefaults returns to; hooks() starts as a copy of it and is
 * the set in use. Install changes both, while an assignment through hooks() lasts only until the
 * next reset.
 */
#include "core/CoreSeams.h"
#include "core/ResultKeys.h"

#include "core/GenericDialogues.h"
#include "core/MenuBarMain.h"
#include "core/WAppQuitConfirmation.h"
#include "core/WLogMessage.h"
#include "core/WLogQuitAppMessage.h"
#include "core/WMain.h"
#include "core/WViewLogs.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<QString, CoreSeams::MenuHandler>>& registry()
{
    static std::vector<std::pair<QString, CoreSeams::MenuHandler>> r;
    return r;
}

// Only builds the functions; a window is touched when one of them is called.
CoreSeams::Hooks defaults()
{
    CoreSeams::Hooks h;
    h.ShowLogMessage = [](const QString& text) { WLogMessage::Show(text); };
    h.ShowFatalError = [] { WLogQuitAppMessage::ShowMe(); };
    h.MakeMenuBar = [] { (void)MenuBarMain::Definition(); };
    h.AddMenuHandler = [](const QString& name, CoreSeams::MenuHandler handler) {
        bool replaced = false;
        // Binding a name again replaces the handler in its place, so names stay unique and keep
        // the order of first binding.
        for (auto& entry : registry()) {
            if (entry.first == name) {
                entry.second = handler;
                replaced = true;
            }
        }
        if (!replaced)
            registry().emplace_back(name, handler);
        // The move comes last because the registry needs its own copy first.
        MenuBarMain::AddMenuHandler(name, std::move(handler));
    };
    h.MakeDefaultView = [] { WMain::Instance(); };
    h.AskQuitConfirmation = [](const QString& title, const QString& headline, const QString& message) {
        return WAppQuitConfirmation::ShowMe(title, headline, message);
    };
    h.ShowNote = [](const QString& headline, const QString& message, const QString& caption) {
        return WGenericOneButtonNote::ShowMe(headline, message, caption);
    };
    h.ShowLogViewer = [] { WViewLogs::Instance(); };
    // Not there yet: the settings, update, about and recent-projects windows.
    h.ShowSettings = [] {};
    h.ShowUpdatesCheck = [] {};
    h.ShowAbout = [] {};
    h.ShowOpenRecent = [] {};
    // The project store and the project window install the real ones.
    h.LoadProject = [] { return false; };
    h.CreateNewProject = [] { return Dictionary(); };
    h.CleanupRecordsFolderStructure = [] {};
    h.OpenProjectWindow = [](const QString&, bool* recorded) {
        if (recorded)
            *recorded = false;
        return false;
    };
    h.IsProjectWindow = [](const QWidget*) { return false; };
    h.BringProjectWindowToFront = [](const QString&) { return false; };
    h.UpdatesCheck = [] {
        Dictionary result;
        result.SetValue(ResultKeys::UpdateAvailable, false);
        return result;
    };
    return h;
}

}  // namespace

namespace CoreSeams {

Hooks& installed()
{
    static Hooks h = defaults();
    return h;
}

Hooks& hooks()
{
    static Hooks h = installed();
    return h;
}

void Install(const std::function<void(Hooks&)>& change)
{
    // change runs twice, so it should do plain assignments. When hooks() is first used here, it
    // copies the already changed set and is then changed again: a function that wraps the earlier
    // one would be wrapped twice.
    change(installed());
    change(hooks());
}

void ResetToDefaults()
{
    hooks() = installed();
    registry().clear();
}

QStringList BoundMenuItemNames()
{
    QStringList names;
    for (const auto& entry : registry())
        names.append(entry.first);
    return names;
}

MenuHandler BoundMenuHandler(const QString& itemName)
{
    for (const auto& entry : registry()) {
        if (entry.first == itemName)
            return entry.second;
    }
    // An empty function: test it before calling, since calling it throws std::bad_function_call.
    return {};
}

}  // namespace CoreSeams
