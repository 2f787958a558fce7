#pragma once
// Pop-up menus in tests: reading and choosing the rows of the menu that an
// action brings up (a context menu, a button's drop-down menu).
#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

namespace popupmenus {

// Acts on the pop-up menu that `open` brings up, once it is shown (polled
// every 10 ms); the menu is closed unless `act` chose a row. A menu still up
// after 5 s is closed as a test failure, so that no test can hang in it.
inline void OnPopup(const std::function<void()>& open, const std::function<void(QMenu*)>& act)
{
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer clock;
    clock.start();
    bool handled = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!handled && menu && menu->isVisible() && !menu->actions().isEmpty()) {
            handled = true;
            act(menu);
            if (menu->isVisible())
                menu->close();
            return;
        }
        if (clock.elapsed() > 5000) {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ADD_FAILURE() << "a pop-up menu was not handled within 5 s; closed";
                popup->close();
            }
        }
    });
    poll.start();
    open();
    poll.stop();
}

// The rows of the menu, which is then closed unchosen.
inline QStringList MenuRows(const std::function<void()>& open)
{
    QStringList rows;
    OnPopup(open, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            rows << a->text();
    });
    return rows;
}

// Chooses the row with that text, as Return on that row would.
inline bool Choose(const std::function<void()>& open, const QString& text)
{
    bool chosen = false;
    OnPopup(open, [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
                return;
            }
        }
    });
    return chosen;
}

// Chooses row `index` (from 0) of the menu, as Return on that row would.
inline bool ChooseFromMenu(const std::function<void()>& open, int index)
{
    bool chosen = false;
    OnPopup(open, [&](QMenu* menu) {
        const QList<QAction*> rows = menu->actions();
        if (index < 0 || index >= rows.size())
            return;
        menu->setActiveAction(rows[index]);
        chosen = true;
        QTest::keyClick(menu, Qt::Key_Return);
    });
    return chosen;
}

}  // namespace popupmenus
