#pragma once
// What the two search dialogues share: each is a sheet over one project
// window, bound to it for its life, one per window, and has a status label
// that the search and replace tasks write their no-match text into.
#include "framework/Dialogs.h"
#include "store/ProjectWindow.h"

#include <QDialog>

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
};
