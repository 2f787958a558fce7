/*
 * Checks that child widgets attached through Anchors follow a resized parent window. The fixture
 * builds the same window before each test, and the tests then resize it, detach a child or delete
 * one, and compare the resulting geometries with rectangles worked out from the starting layout.
 */
#include "framework/Anchors.h"

#include <QApplication>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 400 x 300 window with one child per anchoring, as a designer lays them out.
class AnchorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        stretch = new QTextEdit(window.get());
        stretch->setGeometry(10, 20, 380, 240);      // all four edges
        button = new QPushButton(window.get());
        button->setGeometry(300, 270, 90, 20);       // right and bottom
        fixed = new QPushButton(window.get());
        fixed->setGeometry(10, 270, 80, 20);         // left and top: stays
        across = new QPushButton(window.get());
        across->setGeometry(100, 5, 200, 10);        // left and right only
        // The window and children already have their design sizes here, and the expected
        // rectangles build on those distances: stretch leaves 400-10-380 = 10 on the right and
        // 300-20-240 = 40 at the bottom.
        Anchors::Attach(stretch, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
        Anchors::Attach(button, Qt::RightEdge | Qt::BottomEdge);
        Anchors::Attach(fixed, Qt::LeftEdge | Qt::TopEdge);
        Anchors::Attach(across, Qt::LeftEdge | Qt::RightEdge);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window->close();
        window.reset();
    }

    void resizeTo(int w, int h)
    {
        window->resize(w, h);
        QApplication::processEvents();
        // Stops a refused size from passing for an anchoring error; a failed ASSERT leaves only
        // this helper, not the calling test.
        ASSERT_EQ(window->size(), QSize(w, h));
    }

    // Owns the children below through Qt parenting, so the raw pointers dangle once it is reset.
    std::unique_ptr<QWidget> window;
    QTextEdit* stretch = nullptr;
    QPushButton* button = nullptr;
    QPushButton* fixed = nullptr;
    QPushButton* across = nullptr;
};

TEST_F(AnchorsTest, ChildrenKeepTheirDistanceToAnchoredEdges)
{
    resizeTo(600, 500);
    EXPECT_EQ(stretch->geometry(), QRect(10, 20, 580, 440));
    EXPECT_EQ(button->geometry(), QRect(500, 470, 90, 20));
    EXPECT_EQ(fixed->geometry(), QRect(10, 270, 80, 20));
    // Anchored left and right, it takes the whole 200 of extra width: 200 becomes 400.
    EXPECT_EQ(across->geometry(), QRect(100, 5, 400, 10));

    // Back to the design size gives the design layout again.
    resizeTo(400, 300);
    EXPECT_EQ(stretch->geometry(), QRect(10, 20, 380, 240));
    EXPECT_EQ(button->geometry(), QRect(300, 270, 90, 20));
    EXPECT_EQ(across->geometry(), QRect(100, 5, 200, 10));
}

TEST_F(AnchorsTest, ShrinkingBelowTheMarginsNeverGivesANegativeSize)
{
    resizeTo(300, 200);
    EXPECT_EQ(stretch->geometry(), QRect(10, 20, 280, 140));
    // Margins alone need 20 x 60, so plain subtraction would give -5 x -35.
    resizeTo(15, 25);
    EXPECT_GE(stretch->width(), 0);
    EXPECT_GE(stretch->height(), 0);
    EXPECT_EQ(stretch->pos(), QPoint(10, 20));
}

TEST_F(AnchorsTest, DetachedChildStaysWhereItIs)
{
    Anchors::Detach(button);
    resizeTo(600, 500);
    EXPECT_EQ(button->geometry(), QRect(300, 270, 90, 20));
    EXPECT_EQ(stretch->geometry(), QRect(10, 20, 580, 440));
}

TEST_F(AnchorsTest, DeletedChildIsForgotten)
{
    // A deleted child leaves its parent's list, so the window will not delete it again.
    delete button;
    button = nullptr;
    resizeTo(500, 400);
    EXPECT_EQ(stretch->geometry(), QRect(10, 20, 480, 340));
}

}  // namespace
