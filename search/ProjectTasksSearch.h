#pragma once
// The search and the search and replace of a project window: the engine
// (search/SearchEngine) run on the window's session, with the results put
// into its controls. Free functions that keep no state.
#include <QString>

class ProjectWindow;
class SearchSheet;

namespace ProjectTasks {

// The keyword made a literal pattern (see SearchEngine).
QString RemoveRegExFromSearchString(const QString& text);

// text "": the quick search for the text of TFSearch, a keyword in all four
// areas, case ignored. Otherwise the advanced search for text with the
// mode, options and areas of ProjectSearch, whose no-match text goes into
// the dialogue's status label. Marks the found rows in LBRecordIndex and
// stores the term in the search history. True when records were found
// (also when the history could not be written: that is logged).
bool SearchProject(ProjectWindow* view, const QString& text, SearchSheet* dialogue);

// Replaces searchText by replacement in the records that ProjectSearch's
// ReplacementTarget names, with its mode and options, in one transaction,
// then shows "n position(s) replaced in ..." over the dialogue and reloads
// the open record when it was a target. False when nothing was replaced:
// no match or a rejected pattern (the dialogue's status says so), or a
// failure (logged and shown; nothing of the run is kept).
bool SearchReplaceRecords(ProjectWindow* view, SearchSheet* dialogue, const QString& searchText,
                          const QString& replacement);

// The completion notice of a replace: "1 position replaced in one record.",
// "5 positions replaced in one record.", "7 positions replaced in 3 records.".
QString ReplaceNotice(int positions, int records);

}  // namespace ProjectTasks
