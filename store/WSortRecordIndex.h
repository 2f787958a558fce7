#pragma once
// The sort options sheet: asks how the record index is to be sorted. It
// only collects the choice; it reads and changes nothing of the project.

#include "framework/Dictionary.h"
#include "framework/Localized.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class ProjectWindow;

class WSortRecordIndex : public QDialog {
    Q_OBJECT
public:
    // Shows the sheet modally over `view` and returns UserSettings:
    // `SuccessFlag` always; `SortScheme` ("ABCAscending", "ABCDescending",
    // "AdditionDateAscending", "AdditionDateDescending") when it is True.
    // A sheet closed without a button gives `SuccessFlag` False. Every
    // showing starts afresh at row 0.
    static Dictionary ShowMe(ProjectWindow* view);

    // The shown sheet, or nullptr.
    static WSortRecordIndex* Instance();

    QLabel* LHeadline = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* LSortScheme = nullptr;
    QComboBox* PMSortScheme = nullptr;
    QPushButton* BBAction1 = nullptr;
    QPushButton* BBAction2 = nullptr;

    Dictionary UserSettings;

    IB_SAY_KEYED("WSortRecordIndex", SayHeadline, "Sorting the index of records...")
    IB_SAY_KEYED("WSortRecordIndex", SayLSortScheme, "Arrange index")
    IB_SAY_KEYED("WSortRecordIndex", SayStartSorting, "Start sorting")
    IB_SAY_KEYED("WSortRecordIndex", SayAlphabeticallyAscending, "in alphabetical order (A-Z)")
    IB_SAY_KEYED("WSortRecordIndex", SayAdditionDateAscending, "by date of addition (ascending)")
    IB_SAY_KEYED("WSortRecordIndex", SayAdditionDateDescending, "by date of addition (descending)")
    IB_SAY_KEYED("WSortRecordIndex", SayAlphabeticallyDescending, "in alphabetical order (Z-A)")

private:
    explicit WSortRecordIndex(QWidget* parent);
    void BBAction1_Action();
    void BBAction2_Action();
    void PMSortScheme_Open();
    void Event_Open();
};
