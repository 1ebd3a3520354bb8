/*
 * Checks that SetDefaultChgGasTable names the first two entries of table 0 CH4 and "HC " with
 * fresh settings but their old ratio and zero, clears only the switch and name of entries 2 to 7,
 * and leaves entry 8 as it was.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

TEST(SetDefaultChgGasTable, FillsTwoGasesAndKeepsTheLastEntryRatioAndZero)
{
    ChgGasTableType table{};
    for (ChgGasEntry &entry : table[0]) {
        // Marker values (unit "u", ratio 0.5, zero 7) show which fields the call keeps and which
        // it overwrites.
        entry = {true, QStringLiteral("old"), true, QStringLiteral("u"), 5, 5, 5, 5, 5, 5, 5, 0.5f, 5, 7};
    }
    SetDefaultChgGasTable(table);

    const ChgGasEntry &ch4 = table[0][0];
    EXPECT_EQ(ch4.Name, QStringLiteral("CH4"));
    EXPECT_TRUE(ch4.Enabled);
    EXPECT_FALSE(ch4.Locked);
    EXPECT_EQ(ch4.Unit, QStringLiteral("%LEL"));
    EXPECT_EQ(ch4.Stel, -1.0f);
    EXPECT_EQ(ch4.AutoCal, 10.0f);
    EXPECT_EQ(ch4.Ratio, 0.5f);
    EXPECT_EQ(ch4.Zero, 7);
    EXPECT_EQ(table[0][1].Name, QStringLiteral("HC "));
    for (int e = 2; e < 8; ++e) {
        EXPECT_FALSE(table[0][e].Enabled);
        EXPECT_EQ(table[0][e].Name, QString());
        EXPECT_EQ(table[0][e].Unit, QStringLiteral("u")); // only the switch and the name are cleared
    }
    EXPECT_TRUE(table[0][8].Enabled);
    EXPECT_EQ(table[0][8].Name, QStringLiteral("old"));
}
