// What a stored configuration value may be, key by key.
#include "core/ConfigCheck.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

namespace {
// One row: a key, a candidate value and whether that value may be stored under the key.
struct Case {
    const char* key;
    QString value;
    bool valid;
};
}  // namespace

TEST(ConfigCheckTest, EachKnownKeyTakesOnlyValuesOfItsForm)
{
    // Numeric rows sit on both sides of each limit: font size 8 and 100 pass, 7 and 101 fail;
    // separator 6 passes, 7 fails. Nothing is trimmed, so " 12" and "1| 2|3" fail. Key names and
    // the words True and False are matched without regard to case. A folder must be an absolute
    // path but need not exist. In the tab-separated file list empty entries are allowed, while one
    // relative path makes the whole value invalid.
    const QList<Case> cases = {
        {"DefaultFontSize", QStringLiteral("8"), true},
        {"DefaultFontSize", QStringLiteral("100"), true},
        {"DefaultFontSize", QStringLiteral("7"), false},
        {"DefaultFontSize", QStringLiteral("101"), false},
        {"DefaultFontSize", QStringLiteral("10000"), false},
        {"DefaultFontSize", QStringLiteral("12.5"), false},
        {"DefaultFontSize", QStringLiteral(" 12"), false},
        {"DefaultFontSize", QStringLiteral("-12"), false},
        {"DefaultFontSize", QString(), false},
        {"defaultexportfontsize", QStringLiteral("11"), true},
        {"DefaultExportFontSize", QStringLiteral("99999999999999999999"), false},
        {"DefaultTextColour", QStringLiteral("0|0|0"), true},
        {"DefaultTextColour", QStringLiteral("255|128|0"), true},
        {"DefaultTextColour", QStringLiteral("256|0|0"), false},
        {"DefaultTextColour", QStringLiteral("1|2"), false},
        {"DefaultTextColour", QStringLiteral("1|2|3|4"), false},
        {"DefaultTextColour", QStringLiteral("a|b|c"), false},
        {"DefaultExportTextColour", QStringLiteral("1| 2|3"), false},
        {"UpdateAutoSearch", QStringLiteral("True"), true},
        {"UpdateAutoSearch", QStringLiteral("fALSE"), true},
        {"UpdateAutoSearch", QStringLiteral("1"), false},
        {"AutoProjectBackup", QStringLiteral("yes"), false},
        {"DefaultRecordSeparatorID", QStringLiteral("0"), true},
        {"DefaultRecordSeparatorID", QStringLiteral("6"), true},
        {"DefaultRecordSeparatorID", QStringLiteral("7"), false},
        {"DefaultRecordSeparatorID", QStringLiteral("x"), false},
        {"DefaultHomeDirectory", QStringLiteral("/not/there"), true},
        {"DefaultHomeDirectory", QStringLiteral("relative/path"), false},
        {"DefaultHomeDirectory", QStringLiteral(":/resource"), false},
        {"DefaultHomeDirectory", QString(), false},
        {"CurrentSoftwareLocation", QStringLiteral("/opt/ideabook/ideabook"), true},
        {"RecentProjectFiles", QString(), true},
        {"RecentProjectFiles", QStringLiteral("/a.qov\t\t\t\t"), true},
        {"RecentProjectFiles", QStringLiteral("/a.qov\t/b.qov\t/c.qov\t/d.qov\t/e.qov\t/f.qov"), true},
        {"RecentProjectFiles", QStringLiteral("/a.qov\tb.qov"), false},
        {"DefaultRecordSeparatorLine", QString(), true},
        {"DefaultRecordSeparatorLine", QString(65536, QLatin1Char('-')), true},
        {"DefaultRecordSeparatorLine", QString(65537, QLatin1Char('-')), false},
        // The bound counts UTF-8 bytes: 32,769 two-byte letters are too many.
        {"DefaultFont", QString(32768, QChar(0x00E9)), true},
        {"DefaultFont", QString(32769, QChar(0x00E9)), false},
        {"ID", QStringLiteral("PELLOR Mindloft"), true},
        {"SomethingElse", QString(65537, QLatin1Char('x')), false},
    };
    for (const Case& c : cases) {
        // The failure message names the row, as there is no trace here, and cuts the value to 40
        // characters so that a failing length case does not print 65,537 of them.
        EXPECT_EQ(ConfigCheck::IsValidValue(QString::fromLatin1(c.key), c.value), c.valid)
            << c.key << " = " << c.value.left(40).toStdString();
    }
}

// CheckedValue hands a valid value back unchanged and replaces an invalid one by the default of
// its key, always as text in the stored form, such as "False" for a switch.
TEST(ConfigCheckTest, AnInvalidValueGivesTheFactoryValueAsStored)
{
    EXPECT_EQ(ConfigCheck::CheckedValue(QStringLiteral("DefaultFontSize"), QStringLiteral("0")), QStringLiteral("12"));
    // The default depends on the key: the same invalid "0" gives 12 for the normal font size and
    // 11 for the export size.
    EXPECT_EQ(ConfigCheck::CheckedValue(QStringLiteral("DefaultExportFontSize"), QStringLiteral("0")),
              QStringLiteral("11"));
    EXPECT_EQ(ConfigCheck::CheckedValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("on")), QStringLiteral("False"));
    // 70,000 hyphens exceed the limit of 65,536 bytes. The value is not cut to the limit but
    // replaced by the default line of 70 hyphens.
    EXPECT_EQ(ConfigCheck::CheckedValue(QStringLiteral("DefaultRecordSeparatorLine"), QString(70000, QLatin1Char('-'))),
              QString(70, QLatin1Char('-')));
    EXPECT_EQ(ConfigCheck::CheckedValue(QStringLiteral("DefaultExportFont"), QString(70000, QLatin1Char('x'))),
              QStringLiteral("Courier New"));
    EXPECT_EQ(ConfigCheck::CheckedValue(QStringLiteral("ID"), QString(70000, QLatin1Char('x'))),
              QStringLiteral("PELLOR Mindloft"));
    // A valid value is kept as it is written.
    EXPECT_EQ(ConfigCheck::CheckedValue(QStringLiteral("UpdateAutoSearch"), QStringLiteral("tRUE")), QStringLiteral("tRUE"));
    // Known keys are found whatever their case, so "id" matches the key written "ID" above.
    EXPECT_TRUE(ConfigCheck::IsKnownKey(QStringLiteral("id")));
    EXPECT_TRUE(ConfigCheck::IsKnownKey(QStringLiteral("RecentProjectFiles")));
    EXPECT_FALSE(ConfigCheck::IsKnownKey(QStringLiteral("Extra")));
}
