#pragma once
// The advanced-search dialogue of a project window: a sheet over that
// window in which the user types a term or picks one from the project's
// search history, chooses keyword or regular-expression search, the areas
// to search and three options. The choices go into the window's
// ProjectSearch at once; the search itself is ProjectTasks::SearchProject.
// One dialogue per project window, bound to it for its life; every close
// ends it.
#include "framework/Localized.h"
#include "search/SearchSheet.h"

class ListBox;
class ProjectWindow;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class WExtendedSearch : public SearchSheet {
    Q_OBJECT
public:
    // The window's open dialogue, or a new one shown as a sheet over it
    // (nullptr: none open).
    static WExtendedSearch* For(ProjectWindow* window, bool create);

    // Binds the dialogue to the window and fills it from its ProjectSearch,
    // its search field and the project's history; returns at once. Always
    // true. A dialogue bound to another window stays bound to it.
    bool ShowMe(ProjectWindow* view);

    QGroupBox* GB1 = nullptr;
    QLabel* LSearchQuery = nullptr;
    QComboBox* CBSearchQuery = nullptr;
    QComboBox* PMSearchType = nullptr;
    QLabel* LSource = nullptr;
    ListBox* LBProjectAreas = nullptr;
    QLabel* LOptions = nullptr;
    QCheckBox* CBCaseSensitivity = nullptr;
    QCheckBox* CBWholeWordSearch = nullptr;
    QCheckBox* CBSelectFoundRecords = nullptr;
    QPushButton* BBSearch = nullptr;
    QPushButton* BBCancel = nullptr;

    static IB_SAY_KEYED("WExtendedSearch", SayTitle, "Advanced search")
    static IB_SAY_KEYED("WExtendedSearch", SayLSearchQuery, "Search for this text")
    static IB_SAY_KEYED("WExtendedSearch", SayLSource, "Search these areas of the project")
    static IB_SAY_KEYED("WExtendedSearch", SayFilterIndex, "Record indices (headlines)")
    static IB_SAY_KEYED("WExtendedSearch", SayFilterRecordContents, "Record contents (text)")
    static IB_SAY_KEYED("WExtendedSearch", SayFilterAttachments, "Attachments (filenames)")
    static IB_SAY_KEYED("WExtendedSearch", SayFilterHyperlinks, "Hyperlinks (URL & description)")
    static IB_SAY_KEYED("WExtendedSearch", SayLOptions, "Options")
    static IB_SAY_KEYED("WExtendedSearch", SayCBCaseSensitivity, "Handle search string case sensitive")
    static IB_SAY_KEYED("WExtendedSearch", SayCBWholeWordSearch, "Consider word boundaries")
    static IB_SAY_KEYED("WExtendedSearch", SayCBSelectFoundRecords, "Select found entries in index")
    static IB_SAY_KEYED("WExtendedSearch", SaySearchTypeString, "Keyword search")
    static IB_SAY_KEYED("WExtendedSearch", SaySearchTypeRegEx, "RegEx search")

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SearchSheet;
    explicit WExtendedSearch(QWidget* parent);

    void BBSearch_Action();
    void BBCancel_Action();
    void CBCaseSensitivity_Action();
    void CBWholeWordSearch_Action();
    void CBSelectFoundRecords_Action();
    void LBProjectAreas_CellClick();
    void CBSearchQuery_Change();
    void CBSearchQuery_TextChanged();
    void CBSearchQuery_KeyUp(int key);
    void PMSearchType_Change();

    bool ReadSearchHistory();
    bool StartSearch();
    void applyEnableRule();
    void applyModeControls();
    void writeFilters();
    bool keywordMode() const;
};
