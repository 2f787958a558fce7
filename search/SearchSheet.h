#pragma once
// What the two search dialogues share: each is a sheet over one project
// window, bound to it for its life, one per window, and has a status label
// that the search and replace tasks write their no-match text into.
#include "framework/Dialogs.h"
#include "store/ProjectWindow.h"

#include <QDialog>

class Dictionary;
class QCheckBox;
class QComboBox;
class QLabel;

class SearchSheet : public QDialog {
    Q_OBJECT
public:
    // A question's frame and keys: a close box and no other, Escape closes,
    // Return presses the focused button only.
    explicit SearchSheet(QWidget* parent);

    // The project window the sheet works on, bound once for its life.
    ProjectWindow* MyParentWindow = nullptr;
    QLabel* LStatus = nullptr;

    // The status label in red with that text.
    void ShowStatusError(const QString& text);
    // Status reset: a non-empty label becomes black and empty.
    void ResetStatus();

    // The sheet of that kind open over the window; with `create`, a new one
    // when none is, placed and shown as a sheet over it. nullptr: none.
    template <typename Sheet>
    static Sheet* Over(ProjectWindow* window, bool create)
    {
        QWidget* parent = window ? window->Widget() : nullptr;
        if (!parent)
            return nullptr;
        for (Sheet* open : parent->findChildren<Sheet*>(Qt::FindDirectChildrenOnly))
            if (open->isVisible())
                return open;
        if (!create)
            return nullptr;
        auto* sheet = new Sheet(parent);
        sheet->Event_Open();
        Dialogs::ShowSheet(sheet);
        return sheet;
    }

    // Placement as most windows: top at 15 % of the screen, centred.
    void Event_Open();

protected:
    // While the sheet fills its controls, their handlers are still: the
    // program's own changes are no user choice.
    int m_filling = 0;

    // An option the user changed goes into the window's ProjectSearch at
    // once, and the status text goes.
    void StoreOption(const QString& key, const QVariant& value);
    // ProjectSearch's SearchType for a keyword, else a regular-expression,
    // search.
    static QString SearchTypeValue(bool keyword);
    // Shows the stored SearchType in a pop-up whose rows are the
    // regular-expression search, then the keyword search; an unknown value
    // leaves it as it is.
    static void ShowSearchType(QComboBox* popup, const Dictionary& search);

    static QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QRect& geometry,
                                   const QString& caption);
    // editable: a combo box whose Return adds no row.
    static QComboBox* MakePopup(QWidget* parent, const char* name, const QRect& geometry, bool editable = false);
    // The status and list texts are 11 points.
    static void UseSmallText(QWidget* widget);
};
