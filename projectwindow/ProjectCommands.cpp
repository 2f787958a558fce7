#include "projectwindow/ProjectCommands.h"

#include "core/Say1.h"
#include "projectwindow/WProjectView.h"

namespace ProjectCommands {

bool GetPassword(WProjectView* window)
{
    Q_UNUSED(window);
    return false;
}

Dictionary ShowRecordsOptions(WProjectView* window)
{
    Q_UNUSED(window);
    return Dictionary();
}

Dictionary PrintOptions(WProjectView* window)
{
    Q_UNUSED(window);
    return Dictionary();
}

Dictionary ExportOptions(WProjectView* window)
{
    Q_UNUSED(window);
    return Dictionary();
}

bool ShowRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    Q_UNUSED(window);
    Q_UNUSED(settings);
    Q_UNUSED(all);
    return false;
}

bool PrintRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    Q_UNUSED(window);
    Q_UNUSED(settings);
    Q_UNUSED(all);
    return false;
}

bool ExportRecords(WProjectView* window, const Dictionary& settings, bool all)
{
    Q_UNUSED(window);
    Q_UNUSED(settings);
    Q_UNUSED(all);
    return false;
}

bool ImportInterfaceFile(WProjectView* window)
{
    Q_UNUSED(window);
    return false;
}

bool ImportInterfaceFolder(WProjectView* window)
{
    Q_UNUSED(window);
    return false;
}

bool ProjectInformation(WProjectView* window)
{
    Q_UNUSED(window);
    return false;
}

bool RestoreFromBackups(WProjectView* window)
{
    Q_UNUSED(window);
    return true;
}

bool ExtendedSearch(WProjectView* window)
{
    Q_UNUSED(window);
    return false;
}

bool SearchAndReplace(WProjectView* window)
{
    Q_UNUSED(window);
    return false;
}

bool SearchProject(WProjectView* window, const QString& query)
{
    Q_UNUSED(query);
    // The caller's contract: the button reads "Search..." again and the
    // enable rules are applied, whatever the outcome.
    window->BBSearch->setText(Say1::Search());
    window->UpdateGUI();
    return false;
}

bool ShowPasswordTool(WProjectView* window)
{
    Q_UNUSED(window);
    return true;
}

bool AddHyperlink(WProjectView* window, const QString& preset)
{
    Q_UNUSED(window);
    Q_UNUSED(preset);
    return false;
}

}  // namespace ProjectCommands
