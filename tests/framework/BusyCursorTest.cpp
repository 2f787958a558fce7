// The wait cursor over long blocking work: shown only when the work is
// long, gone again when the work ends.
#include "framework/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {
bool waitCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}
}  // namespace

TEST(BusyCursorTest, ShowsOnlyForLongWorkAndGoesWithTheWork)
{
    ASSERT_FALSE(waitCursorShown());
    {
        // Quick work with a small container: no cursor at any checkpoint.
        BusyCursor busy(60000);
        busy.Expect(1024);
        busy.Check();
        EXPECT_FALSE(waitCursorShown());
    }
    {
        // A container of long work shows it before the work starts.
        BusyCursor busy(60000);
        busy.Expect(BusyCursor::LongWorkBytes);
        EXPECT_TRUE(waitCursorShown());
        busy.Check();   // shown once, restored once
    }
    EXPECT_FALSE(waitCursorShown());
    {
        // Work past its deadline shows it at the next checkpoint.
        BusyCursor busy(0);
        EXPECT_FALSE(waitCursorShown());
        busy.Check();
        EXPECT_TRUE(waitCursorShown());
    }
    EXPECT_FALSE(waitCursorShown());
}
