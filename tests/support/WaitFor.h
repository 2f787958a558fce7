#pragma once

// Waiting on a state inside a GoogleTest test. Qt's QTRY_* and QVERIFY
// macros report to QTest's own runner: under GoogleTest a failure only
// returns from the test body, which then passes. These fail the test.

#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print QString values in failed comparisons.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

#define IB_TRY_VERIFY_WITH_TIMEOUT(expr, ms)                                                  \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return static_cast<bool>(expr); }, (ms)))     \
        << "still false after " << (ms) << " ms: " #expr

#define IB_TRY_VERIFY(expr) IB_TRY_VERIFY_WITH_TIMEOUT(expr, 10000)

#define IB_TRY_COMPARE_WITH_TIMEOUT(actual, expected, ms)                                     \
    do {                                                                                      \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, (ms));        \
        ASSERT_EQ(actual, expected) << "after " << (ms) << " ms";                             \
    } while (false)

#define IB_TRY_COMPARE(actual, expected) IB_TRY_COMPARE_WITH_TIMEOUT(actual, expected, 10000)
