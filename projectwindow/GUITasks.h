#pragma once
// Display helpers of a project window: the record counter, the info line,
// the end of a search display and the arrow buttons. Free functions that
// keep no state; each works on the window it is given.
#include <QString>

class WProjectView;

namespace GUITasks {
// "No records", "1 record", "n records", plus " (k found)" while a search
// result is shown. Always true.
bool GUICounterRefresh(WProjectView* window);
// A non-empty hint is shown in blue; "" shows the project description in grey.
void GUIInfoRefresh(WProjectView* window, const QString& hint);
// Ends the search display: empty search field, clear button off, found count
// 0, highlighted rows repainted plain. Always true.
bool ResetSearch(WProjectView* window);
// Enables the four arrow buttons from the index selection. Always true.
bool ControlArrowButtons(WProjectView* window);
}  // namespace GUITasks
