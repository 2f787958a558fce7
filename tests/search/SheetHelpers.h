#pragma once
// Driving the search sheets of a project window as a user would.
#include "projectwindow/WProjectView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace searchtest {

// Runs the window's menu command and returns the sheet it opened over it.
template <typename Sheet>
QPointer<Sheet> OpenSheetBy(WProjectView* v, bool (WProjectView::*command)())
{
    EXPECT_TRUE((v->*command)());
    QPointer<Sheet> sheet = v->findChild<Sheet*>();
    EXPECT_TRUE(sheet);
    if (sheet) {
        EXPECT_TRUE(sheet->isVisible());
    }
    return sheet;
}

// Clicks the box's indicator.
inline void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Chooses a row of a pop-up menu with the arrow keys.
inline void Choose(QComboBox* popup, int row)
{
    while (popup->currentIndex() < row)
        QTest::keyClick(popup, Qt::Key_Down);
    while (popup->currentIndex() > row)
        QTest::keyClick(popup, Qt::Key_Up);
}

}  // namespace searchtest
