#pragma once
// The search-and-replace dialogue of a project window: a sheet over that
// window with the search text, the mode, the replacement, the target
// records and two options. Mode and options go into the window's
// ProjectSearch at once (the advanced search reads them too); the replace
// itself is ProjectTasks::SearchReplaceRecords. One dialogue per project
// window, bound to it for its life; every close ends it.
#include "framework/Localized.h"
#include "search/SearchSheet.h"

class ProjectWindow;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WSearchAndReplace : public SearchSheet {
    Q_OBJECT
public:
    // The window's open dialogue, or a new one shown as a sheet over it
    // (nullptr: none open).
    static WSearchAndReplace* For(ProjectWindow* window, bool create);

    // Binds the dialogue to the window and fills it: the targets with their
    // counts, the search text from the editor's selection or the window's
    // search field, mode and options from ProjectSearch. Returns at once;
    // always true. A dialogue bound to another window stays bound to it.
    bool ShowMe(ProjectWindow* view);

    QGroupBox* GB1 = nullptr;
    QLabel* LSearchQuery = nullptr;
    QLineEdit* TFSearchQuery = nullptr;
    QComboBox* PMSearchType = nullptr;
    QLabel* LReplacementString = nullptr;
    QLineEdit* TFReplacementString = nullptr;
    QLabel* LReplacementLocations = nullptr;
    QComboBox* PMReplacementLocations = nullptr;
    QLabel* LOptions = nullptr;
    QCheckBox* CBCaseSensitivity = nullptr;
    QCheckBox* CBWholeWordSearch = nullptr;
    QPushButton* BBReplace = nullptr;
    QPushButton* BBCancel = nullptr;

    static IB_SAY_KEYED("WSearchAndReplace", SayTitle, "Search/Replace")
    static IB_SAY_KEYED("WSearchAndReplace", SayLSearchQuery, "Search for this text in your records")
    static IB_SAY_KEYED("WSearchAndReplace", SayLReplacementString, "And replace it with this text")
    static IB_SAY_KEYED("WSearchAndReplace", SayLReplacementLocations, "At these locations")
    static IB_SAY_KEYED("WSearchAndReplace", SayLOptions, "Options")
    static IB_SAY_KEYED("WSearchAndReplace", SayCBCaseSensitivity, "Handle search string case sensitive")
    static IB_SAY_KEYED("WSearchAndReplace", SayCBWholeWordSearch, "Consider word boundaries")
    static IB_SAY_KEYED("WSearchAndReplace", SaySearchTypeRegEx, "RegEx search")
    static IB_SAY_KEYED("WSearchAndReplace", SaySearchTypeString, "Keyword search")
    static IB_SAY_KEYED("WSearchAndReplace", SayCurrentRecord, "Current record")
    static IB_SAY_KEYED("WSearchAndReplace", SaySelectedRecords, "Marked records")
    static IB_SAY_KEYED("WSearchAndReplace", SayAllRecords, "All records")

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SearchSheet;
    explicit WSearchAndReplace(QWidget* parent);

    void BBReplace_Action();
    void BBCancel_Action();
    void TFSearchQuery_KeyUp(int key);
    void TFSearchQuery_TextChange();
    void PMSearchType_Change();
    void CBWholeWordSearch_Action();
    void CBCaseSensitivity_Action();
    void PMReplacementLocations_Change();

    bool StartSearchReplace();
    void applyModeControls();
    bool keywordMode() const;
};
