#pragma once
// What every question, note and sheet shows of its frame and keys, checked
// on a shown window: no menu bar of its own (the menu bar belongs to the
// document windows; a question must not offer Quit or New project while it
// waits), no minimise or maximise button, and no default button that Return
// would press in place of the focused one.
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ibtest {

inline void ExpectDialogueFrame(const QWidget* window)
{
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->findChild<QMenuBar*>(), nullptr);
    EXPECT_TRUE(window->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
}

// Gives `control` of its window the keyboard focus and presses `key` there,
// as the user would.
inline void PressIn(QWidget* control, Qt::Key key)
{
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, key);
}

// True once the window is closed (hidden or deleted).
template <typename Window>
bool ClosedSoon(const QPointer<Window>& window)
{
    return QTest::qWaitFor([&window] { return window.isNull() || !window->isVisible(); }, 5000);
}

}  // namespace ibtest
