/*
 * Checks framework helpers against known values: SQL date texts, a tick counter, keyed interface
 * texts and font family names. Date texts are written and read in the local zone of the process,
 * so the daylight saving test switches the TZ variable and puts it back at its end. The
 * translation table and the current language are shared state too, so the test for them starts by
 * clearing the table and ends in English with nothing loaded.
 */
#include "framework/FontFamilies.h"
#include "framework/Localized.h"
#include "framework/SqlDate.h"
#include "framework/Ticks.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(SqlDateTest, WritesAndReadsLocalTime)
{
    const QDateTime when(QDate(2013, 9, 5), QTime(4, 3, 7), Qt::LocalTime);
    EXPECT_EQ(SqlDate::SQLDateTime(when), QStringLiteral("2013-09-05 04:03:07"));
    // A UTC time is written as the local time of the same instant.
    EXPECT_EQ(SqlDate::SQLDateTime(when.toUTC()), QStringLiteral("2013-09-05 04:03:07"));
    EXPECT_EQ(SqlDate::FromSQLDateTime(QStringLiteral("2013-09-05 04:03:07")), when);
    EXPECT_EQ(SqlDate::FromSQLDateTime(QStringLiteral("2013-09-05")),
              QDateTime(QDate(2013, 9, 5), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(SqlDate::SQLDateTime(QDateTime()), QString());
}

TEST(SqlDateTest, NonDatesReadInvalid)
{
    // The last three have the right shape but a month 13, a 30 February and an hour 25, so
    // matching the pattern is not enough.
    for (const char* text : {"", "yesterday", "2013-13-01 00:00:00", "2013-02-30 10:00:00", "2013-09-05 25:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SqlDate::FromSQLDateTime(QString::fromLatin1(text)).isValid());
    }
}

// A stored time that the local zone skips (the zone changed since it was
// written) still names an instant: read as invalid, a stored date stopped
// every later check that depends on it.
TEST(SqlDateTest, ATimeInADaylightSavingGapReadsAsTheInstantBeforeTheGap)
{
    // qgetenv gives the same empty array for an unset and an empty variable, so the flag decides
    // between putting back and removing.
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    const struct {
        const char* zone;
        const char* text;
        const char* utc;
    } cases[] = {
        {"Europe/Berlin", "2013-03-31 02:30:00", "2013-03-31T01:30:00Z"},
        {"America/Sao_Paulo", "2018-11-04", "2018-11-04T03:00:00Z"},
    };
    // Berlin went from 02:00 to 03:00 that night, so 02:30 does not exist; taken with the offset
    // before the gap, UTC+1, it is 01:30Z. Sao Paulo skipped midnight itself, which is what a text
    // without a time means: 00:00 at UTC-3 is 03:00Z.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        // The C library takes up the changed variable here; setting it alone may leave the earlier
        // zone in use.
        tzset();
        const QDateTime d = SqlDate::FromSQLDateTime(QString::fromLatin1(c.text));
        ASSERT_TRUE(d.isValid());
        EXPECT_EQ(d.toUTC().toString(Qt::ISODate), QString::fromLatin1(c.utc));
    }
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(SqlDateTest, LongAndShortTextsFollowTheSystemLocale)
{
    const QDateTime when(QDate(2013, 9, 5), QTime(14, 3, 7), Qt::LocalTime);
    // The expected texts come from QLocale itself, so the test holds whatever locale the machine
    // has.
    const QLocale sys = QLocale::system();
    EXPECT_EQ(SqlDate::LongDate(when), sys.toString(when.date(), QLocale::LongFormat));
    EXPECT_EQ(SqlDate::ShortDate(when), sys.toString(when.date(), QLocale::ShortFormat));
    EXPECT_EQ(SqlDate::LongTime(when), sys.toString(when.time(), QLocale::LongFormat));
    EXPECT_EQ(SqlDate::ShortTime(when), sys.toString(when.time(), QLocale::ShortFormat));
    EXPECT_NE(SqlDate::LongDate(when), SqlDate::ShortDate(when));
}

TEST(TicksTest, CountsSixtiethsForwards)
{
    const std::int32_t a = Ticks::Ticks();
    // 100 ms are six sixtieths; the lower bound of five allows for whole ticks being cut off at
    // the two readings.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::int32_t b = Ticks::Ticks();
    // Unsigned difference: correct across the 32-bit wrap as well.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a);
    EXPECT_GE(elapsed, 5u);
    EXPECT_LT(elapsed, 60u * 60u) << "sixtieths, not milliseconds";
}

namespace SayTest {
IB_SAY_KEYED("SayTest", Cancel, "Cancel")
}

TEST(LocalizedTest, EnglishUnlessATranslationExists)
{
    Localized::ClearTranslations();
    EXPECT_EQ(Localized::CurrentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(SayTest::Cancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(SayTest::Cancel(QStringLiteral("de")), QStringLiteral("Cancel"));

    // Loading German texts does not switch the language: the call without an argument stays
    // English until SetCurrentLanguage. A language or key without an entry falls back to the
    // English text.
    Localized::LoadTranslations(QStringLiteral("de"), {{QStringLiteral("SayTest.Cancel"), QStringLiteral("Abbrechen")}});
    EXPECT_EQ(SayTest::Cancel(QStringLiteral("de")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(SayTest::Cancel(QStringLiteral("fr")), QStringLiteral("Cancel"));
    EXPECT_EQ(SayTest::Cancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(Localized::lookup(QStringLiteral("SayTest.Other"), QStringLiteral("Other"), QStringLiteral("de")),
              QStringLiteral("Other"));

    Localized::SetCurrentLanguage(QStringLiteral("de"));
    EXPECT_EQ(SayTest::Cancel(), QStringLiteral("Abbrechen"));
    Localized::SetCurrentLanguage(QStringLiteral("en"));
    Localized::ClearTranslations();
    EXPECT_EQ(SayTest::Cancel(QStringLiteral("de")), QStringLiteral("Cancel"));
}

TEST(FontFamiliesTest, TheFoundryIsDroppedFromAFamilyName)
{
    // A bracket is dropped when it ends the name and something stands before it, together with the
    // blank in front of it.
    const struct {
        const char* name;
        const char* plain;
    } cases[] = {
        {"Nimbus Sans [urw]", "Nimbus Sans"},
        {"Nimbus Sans [UKWN]", "Nimbus Sans"},
        {"D050000L [URW ]", "D050000L"},   // a foundry padded with a blank
        {"DejaVu Sans", "DejaVu Sans"},
        {"Symbol [x] Pro", "Symbol [x] Pro"},   // brackets inside the name stay
        {"[urw]", "[urw]"},                     // nothing before the foundry
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FontFamilies::WithoutFoundry(QString::fromLatin1(c.name)), QString::fromLatin1(c.plain));
    }
}
