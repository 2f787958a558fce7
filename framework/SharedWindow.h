#pragma once
// The one shared instance of a window class: made on first use and shown,
// found again while it is open, gone (nullptr) once it closed with
// Qt::WA_DeleteOnClose or was deleted.
#include "framework/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <functional>

template <typename W>
class SharedWindow {
public:
    // What asking again for a window that is open does.
    enum class Again { AsItIs, ToFront };

    static W* Existing() { return slot(); }

    // The open window, or a new one from `make`, shown, with `opened` run on
    // it once it is on screen. With Again::ToFront an open window is shown
    // again, out of the minimised state, raised and activated.
    static W* Instance(const std::function<W*()>& make, Again again = Again::AsItIs,
                       const std::function<void(W*)>& opened = {})
    {
        if (W* open = slot()) {
            if (again == Again::ToFront) {
                open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
                open->show();
                Dialogs::BringToFront(open);
            }
            return open;
        }
        W* made = make();
        slot() = made;
        made->show();
        if (opened)
            opened(made);
        return slot();
    }

    // A window that is closing is no longer the shared one, even before it
    // is deleted.
    static void Forget(const W* window)
    {
        if (slot() == window)
            slot() = nullptr;
    }

private:
    static QPointer<W>& slot()
    {
        static QPointer<W> p;
        return p;
    }
};
