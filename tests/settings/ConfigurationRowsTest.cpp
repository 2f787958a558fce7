// Which row of the settings window's pop-up menus a stored value selects.
#include "settings/ConfigurationRows.h"

#include <gtest/gtest.h>

// Checks how stored settings map to pop-up rows by calling the row functions directly, without a
// window. An installed font matches whatever its letter case; otherwise whichever of Arial and
// Helvetica comes first in the list is taken, then row 0, or -1 for an empty list. "Nimbus Sans
// [urw]" matches only the whole family name, so "Nimbus Sans Narrow" is passed over and Helvetica
// at row 0 is chosen.
TEST(ConfigurationRowsTest, AFontNotInstalledFallsBackToArialOrHelveticaThenToTheFirstRow)
{
    const struct {
        QStringList fonts;
        QString stored;
        int row;
    } cases[] = {
        {{QStringLiteral("Courier New"), QStringLiteral("Helvetica"), QStringLiteral("Times")}, QStringLiteral("Times"), 2},
        {{QStringLiteral("Courier New"), QStringLiteral("dejavu sans")}, QStringLiteral("DejaVu Sans"), 1},
        {{QStringLiteral("Courier New"), QStringLiteral("Helvetica"), QStringLiteral("Arial")}, QStringLiteral("Gone"), 1},
        {{QStringLiteral("Courier New"), QStringLiteral("Arial"), QStringLiteral("Helvetica")}, QStringLiteral("Gone"), 1},
        {{QStringLiteral("Courier New"), QStringLiteral("Times")}, QStringLiteral("Gone"), 0},
        {{}, QStringLiteral("Gone"), -1},
        // A name stored with its foundry selects its family's row.
        {{QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans")}, QStringLiteral("Nimbus Sans [urw]"), 1},
        {{QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans Narrow")}, QStringLiteral("Nimbus Sans [urw]"), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigurationRows::FontRow(c.fonts, c.stored), c.row) << c.stored.toStdString();
}

TEST(ConfigurationRowsTest, StoredSizesAndSeparatorIdsWithoutARowSelectTheFactoryRow)
{
    // The rows start at size 8, so 12 gives 12 - 8 = 4 and 100 gives 92. The second argument is
    // the size to fall back on when the value is outside 8 to 100, not a number or unset: 101 with
    // 11 gives 3.
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(12), 12), 4);
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(QStringLiteral("24")), 12), 16);
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(QStringLiteral("100")), 12), 92);
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(QStringLiteral("8")), 12), 0);
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(QStringLiteral("7")), 12), 4);
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(QStringLiteral("101")), 11), 3);
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(QStringLiteral("big")), 11), 3);
    EXPECT_EQ(ConfigurationRows::SizeRow(QVariant(), 11), 3);
    // IDs 0 to 6 are their own rows, as a number or as text; the others tried here give row 0.
    EXPECT_EQ(ConfigurationRows::SeparatorRow(QVariant(6)), 6);
    EXPECT_EQ(ConfigurationRows::SeparatorRow(QVariant(QStringLiteral("3"))), 3);
    EXPECT_EQ(ConfigurationRows::SeparatorRow(QVariant(QStringLiteral("7"))), 0);
    EXPECT_EQ(ConfigurationRows::SeparatorRow(QVariant(QStringLiteral("-1"))), 0);
    EXPECT_EQ(ConfigurationRows::SeparatorRow(QVariant(QStringLiteral("x"))), 0);
}
