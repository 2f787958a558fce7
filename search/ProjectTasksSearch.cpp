/*
 * Runs searches and replacements for a project window: it reads the session's parameters, hands
 * them to SearchEngine and puts the results into the window's controls. A search builds a query,
 * scans the database, turns the found identifiers into list rows, marks them and then stores the
 * term in the history. A replacement builds its own query, collects the target identifiers, lets
 * the engine rewrite those records and reloads the open one if it was among them. Both work on the
 * window's ProjectSession, whose two dictionaries are created on first use. Engine outcomes become
 * log entries, messages and return values here.
 */
#include "search/ProjectTasksSearch.h"

#include "core/GenericDialogues.h"
#include "core/MyLog.h"
#include "core/Say1.h"
#include "core/SayProject.h"
#include "search/SearchEngine.h"
#include "search/SearchSheet.h"
#include "store/ProjectDataKeys.h"
#include "store/ProjectSearchKeys.h"
#include "store/ProjectTasks.h"
#include "store/ProjectWindow.h"

#include <QDateTime>
#include <QLabel>
#include <memory>

namespace ProjectTasks {

namespace {

void logError(const QString& message) { MyLog::AddEntry(QStringLiteral("Error"), message, true); }

void logTableError(const QString& where, const QString& table)
{
    logError(where + QStringLiteral(": Error in project file; cannot read data from table '") + table
             + QStringLiteral("'."));
}

// The code comes before the message: place "A", code 19 and message "busy" are logged as "A: DB
// engine error... 19: busy".
void logEngineError(const QString& where, int code, const QString& message)
{
    logError(where + QStringLiteral(": DB engine error... ") + QString::number(code) + QStringLiteral(": ")
             + message);
}

// Creates the dictionary on first use, so callers get a usable reference even in a session that
// has no search parameters yet. The session keeps ownership.
Dictionary& searchParameters(ProjectSession& s)
{
    if (!s.ProjectSearch)
        s.ProjectSearch = std::make_unique<Dictionary>();
    return *s.ProjectSearch;
}

Dictionary& projectData(ProjectSession& s)
{
    if (!s.ProjectData)
        s.ProjectData = std::make_unique<Dictionary>();
    return *s.ProjectData;
}

// The last argument is the value taken when the key is missing, so each caller picks its own
// default: QuickSearch counts as on, the options and filters as off.
bool flag(const Dictionary& d, const QString& key, bool absent) { return d.Lookup(key, absent).toBool(); }

// A missing SearchType falls back to the regular expression type, so keyword mode has to be stored
// explicitly; its letter case does not matter.
bool isKeywordMode(const Dictionary& search)
{
    return search.Lookup(ProjectSearchKeys::SearchType, ProjectSearchKeys::SearchTypeRegEx)
               .toString()
               .compare(ProjectSearchKeys::SearchTypeString, Qt::CaseInsensitive)
        == 0;
}

// Every exit of a search leaves the window's search button readable and
// its enable rules applied.
void finishButtons(ProjectWindow* view)
{
    if (view->BBSearch)
        view->BBSearch->setText(Say1::Search());
    // Runs after the label is set, and callers change BBSearchClear before they come here, so the
    // window's rules are applied to the final state.
    view->UpdateGUI();
}

// Nothing found, or a pattern the engine could not use: the same texts.
void tellNoMatch(ProjectWindow* view, SearchSheet* dialogue)
{
    if (dialogue) {
        dialogue->ShowStatusError(SayProject::NoRecordsFoundMessage());
    } else {
        WGenericOneButtonDialogue::ShowMe(view->Widget(), SayProject::WindowNotificationSearchHeadline(),
                                          SayProject::WindowNotificationNoRecordsFoundMessage(), Say1::Okay());
    }
}

void repaintRow(ListBox* list, int row)
{
    // Covers at most the first two cells of the row, fewer when the list has fewer columns. update
    // only queues the painting; the cells are drawn once control is back in the event loop.
    for (int column = 0; column < 2 && column < list->columnCount(); ++column)
        list->viewport()->update(list->visualRect(list->model()->index(row, column)));
}

}  // namespace

QString RemoveRegExFromSearchString(const QString& text)
{
    return SearchEngine::RemoveRegExFromSearchString(text);
}

// Control goes through one switch on the scan's outcome: four of the five outcomes return false
// inside it, and only Found leaves it for the marking below.
bool SearchProject(ProjectWindow* view, const QString& text, SearchSheet* dialogue)
{
    const QString where = QStringLiteral("ProjectTasks.SearchProject");
    ProjectSession& session = view->Session();
    // Both dictionaries are created before the database check, so they exist afterwards even when
    // the search ends there.
    Dictionary& search = searchParameters(session);
    Dictionary& data = projectData(session);
    if (!session.ProjectDatabase) {
        finishButtons(view);
        return false;
    }

    // Two separate switches. An empty text argument takes the term from TFSearch and forces
    // keyword mode; the QuickSearch parameter, on when missing, ignores case and whole word and
    // selects all areas.
    const bool quickText = text.isEmpty();
    const bool quick = flag(search, ProjectSearchKeys::QuickSearch, true);
    SearchEngine::Query query;
    query.Text = quickText ? view->TFSearch->text() : text;
    query.Keyword = quickText || isKeywordMode(search);
    query.CaseSensitive = !quick && flag(search, ProjectSearchKeys::CaseSensitive, false);
    query.WholeWord = !quick && query.Keyword && flag(search, ProjectSearchKeys::WholeWord, false);
    // The braces fill Areas by position, so the order here must follow its fields: headlines,
    // text, attachments, hyperlinks. With all four filters off the scan reads nothing and ends as
    // NothingFound.
    const SearchEngine::Areas areas =
        quick ? SearchEngine::Areas::All()
              : SearchEngine::Areas{flag(search, ProjectSearchKeys::FilterIndex, false),
                                    flag(search, ProjectSearchKeys::FilterRecordContents, false),
                                    flag(search, ProjectSearchKeys::FilterAttachments, false),
                                    flag(search, ProjectSearchKeys::FilterHyperlinks, false)};
    // repaint draws at once, whereas update would wait for the event loop, which does not run
    // while Scan is working.
    if (quickText && view->BBSearch)
        view->BBSearch->repaint();

    const SearchEngine::ScanResult scan =
        SearchEngine::Scan(*session.ProjectDatabase, SearchEngine::BuildRegex(query), areas);
    // The two unreadable outcomes only log and restore the buttons; the stored record count and
    // the earlier marks are left alone, since nothing is known about matches.
    switch (scan.Result) {
    case SearchEngine::Outcome::DataUnreadable:
        logTableError(where, QStringLiteral("Data"));
        finishButtons(view);
        return false;
    case SearchEngine::Outcome::IndexUnreadable:
        logTableError(where, QStringLiteral("ProjectInfo"));
        finishButtons(view);
        return false;
    case SearchEngine::Outcome::PatternRejected:
        // The previous highlight and the search field stay as they were.
        tellNoMatch(view, dialogue);
        if (view->BBSearchClear)
            view->BBSearchClear->setEnabled(false);
        data.SetValue(ProjectDataKeys::LastSearchFoundRecords, 0);
        finishButtons(view);
        view->RefreshCounter();
        return false;
    case SearchEngine::Outcome::NothingFound:
        tellNoMatch(view, dialogue);
        if (view->BBSearchClear)
            view->BBSearchClear->setEnabled(false);
        data.SetValue(ProjectDataKeys::LastSearchFoundRecords, 0);
        view->ResetSearch();
        finishButtons(view);
        return false;
    case SearchEngine::Outcome::Found:
        break;
    }

    // Marking.
    view->ResetSearch();
    // The text comes from the copy in query, taken before ResetSearch ran, so it does not depend
    // on what the reset leaves in the field.
    view->TFSearch->setText(query.Text);
    // Cycles through 1, 2, 3 and back to 1, so two successive searches never share a number.
    session.SearchNumber = session.SearchNumber >= 3 ? 1 : session.SearchNumber + 1;
    const bool select = flag(search, ProjectSearchKeys::SelectRecords, false);
    ListBox* list = view->LBRecordIndex;
    // Cleared first, so that the found rows are the only ones selected at the end.
    if (select)
        list->clearSelection();
    // The position in this list is the row number, which is how MarkRows can answer in rows
    // without knowing the list box.
    QStringList rowTags;
    rowTags.reserve(list->ListCount());
    for (int row = 0; row < list->ListCount(); ++row)
        rowTags.append(list->RowTag(row).toString());
    const SearchEngine::Marking marking = SearchEngine::MarkRows(rowTags, scan.Found);
    session.LastSearchResults = marking.Rows;
    int previous = -1;
    // Rows holds a row once per matching identifier, in ascending order, so duplicates are
    // neighbours and comparing with the previous row is enough: 0, 0, 2 handles rows 0 and 2 once
    // each.
    for (int row : marking.Rows) {
        if (row == previous)
            continue;
        previous = row;
        repaintRow(list, row);
        list->SetSelected(row, select);
    }
    if (view->BBSearchClear)
        view->BBSearchClear->setEnabled(true);
    // Distinct instead of the size of Rows, so a record found by both its text and its headline
    // counts once.
    data.SetValue(ProjectDataKeys::LastSearchFoundRecords, marking.Distinct);
    finishButtons(view);
    view->RefreshCounter();
    if (select)
        list->setFocus();

    // The history: a failure there is logged, and the search still counts
    // as done, since its rows are marked.
    const SearchEngine::HistoryResult history =
        SearchEngine::StoreHistoryTerm(*session.ProjectDatabase, query.Text, QDateTime::currentDateTime());
    // Stored and AlreadyPresent both need no message, so only the two failures are handled.
    if (history.Result == SearchEngine::HistoryOutcome::Unreadable)
        logTableError(where, QStringLiteral("ProjectInfo"));
    else if (history.Result == SearchEngine::HistoryOutcome::EngineError)
        logEngineError(where, history.ErrorCode, history.ErrorMessage);
    return true;
}

// The number of positions is always written as digits, while a single record is expressed by the
// text alone, without a number.
QString ReplaceNotice(int positions, int records)
{
    QString text = QString::number(positions) + QLatin1Char(' ');
    if (positions == 1)
        text += SayProject::ReplaceText1Single();
    else
        text += SayProject::ReplaceText1Multiple();
    text += QLatin1Char(' ');
    if (records == 1)
        text += SayProject::ReplaceText2Single();
    else
        text += QString::number(records) + QLatin1Char(' ') + SayProject::ReplaceText2Multiple();
    return text + QLatin1Char('.');
}

bool SearchReplaceRecords(ProjectWindow* view, SearchSheet* dialogue, const QString& searchText,
                          const QString& replacement)
{
    const QString where = QStringLiteral("ProjectTasks.SearchReplaceRecords");
    ProjectSession& session = view->Session();
    if (!session.ProjectDatabase)
        return false;
    Database& db = *session.ProjectDatabase;
    const Dictionary& search = searchParameters(session);
    const Dictionary& data = projectData(session);

    SearchEngine::Query query;
    query.Text = searchText;
    query.Keyword = isKeywordMode(search);
    // QuickSearch is not consulted for a replacement; case and whole word come straight from the
    // stored options.
    query.CaseSensitive = flag(search, ProjectSearchKeys::CaseSensitive, false);
    query.WholeWord = query.Keyword && flag(search, ProjectSearchKeys::WholeWord, false);
    const Regex re = SearchEngine::BuildReplaceRegex(query, replacement);

    const QString target = search.Lookup(ProjectSearchKeys::ReplacementTarget, QString()).toString();
    const QString current = data.Lookup(ProjectDataKeys::CurrentRecordIDTag, QString()).toString();
    QStringList targets;
    // A target value that fits none of the three names leaves the list empty, and the engine then
    // changes no record.
    if (target.compare(ProjectSearchKeys::TargetCurrent, Qt::CaseInsensitive) == 0) {
        targets.append(current);
    } else if (target.compare(ProjectSearchKeys::TargetMarked, Qt::CaseInsensitive) == 0) {
        ListBox* list = view->LBRecordIndex;
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->Selected(row))
                targets.append(list->RowTag(row).toString());
    } else if (target.compare(ProjectSearchKeys::TargetAll, Qt::CaseInsensitive) == 0) {
        bool ok = false;
        targets = SearchEngine::AllRecordIds(db, &ok);
        if (!ok) {
            logTableError(where, QStringLiteral("Data"));
            return false;
        }
    }

    const SearchEngine::ReplaceResult result = SearchEngine::ReplaceInRecords(db, re, targets);
    switch (result.Result) {
    case SearchEngine::ReplaceOutcome::PatternRejected:
    case SearchEngine::ReplaceOutcome::NothingFound:
        if (dialogue)
            dialogue->ShowStatusError(SayProject::NoRecordsFoundMessage());
        return false;
    case SearchEngine::ReplaceOutcome::RecordUnreadable:
        logTableError(where, QStringLiteral("Data"));
        return false;
    case SearchEngine::ReplaceOutcome::EngineError:
        logEngineError(where, result.ErrorCode, result.ErrorMessage);
        return false;
    case SearchEngine::ReplaceOutcome::Replaced:
        break;
    }

    // Reached only after the engine has committed, so the counts shown are those of stored
    // changes.
    WGenericOneButtonDialogue::ShowMe(dialogue ? static_cast<QWidget*>(dialogue) : view->Widget(),
                                      SayProject::WindowNotificationTaskCompletedHeadline(),
                                      ReplaceNotice(result.Positions, result.Records), Say1::Okay());
    // The editor shows the record as stored when it was among the targets,
    // whether or not it had a match itself.
    for (const QString& id : targets) {
        // An empty tag means no open record to reload. One reload is enough, hence the break.
        if (!current.isEmpty() && id.compare(current, Qt::CaseInsensitive) == 0) {
            ProjectTasks::GetRecordContents(view, false, false);
            break;
        }
    }
    return true;
}

}  // namespace ProjectTasks
