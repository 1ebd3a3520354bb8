#include "link/SettingWrites.h"

#include "core/clsInstrument.h"

#include <gtest/gtest.h>

using namespace SettingWrites;

namespace
{
QStringList texts(const QList<Write> &writes)
{
    QStringList out;
    for (const Write &w : writes)
        out << w.text;
    return out;
}

QStringList allTexts(const Plan &plan)
{
    return texts(plan.first) + texts(plan.passes) + texts(plan.last);
}
} // namespace

TEST(SettingWriteValues, FormatsAsTheInstrumentTakesThem)
{
    EXPECT_EQ(Padded(QStringLiteral("ABC"), 5), QStringLiteral("ABC  "));
    EXPECT_EQ(Padded(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 16), QStringLiteral("ABCDEFGHIJKLMNOP"));
    EXPECT_EQ(Hex4(600), QStringLiteral("0258"));
    EXPECT_EQ(Hex4(30), QStringLiteral("001E"));
    EXPECT_EQ(Hex4(-1), QStringLiteral("FFFF"));
    EXPECT_EQ(Flag10(-1), QStringLiteral("1"));
    EXPECT_EQ(Flag10(0), QStringLiteral("0"));
    EXPECT_EQ(ClockWriteText(*DateValue::fromParts(2024, 3, 5, 14, 7, 9)),
              QStringLiteral("HC,W,240305140709"));
}

TEST(SettingWriteValues, FiveCharacterValuesAreRefusedRatherThanCut)
{
    struct Case {
        float value;
        qint16 places;
        std::optional<QString> text;
    } cases[] = {
        {12.5f, 1, QStringLiteral(" 12.5")},
        {-0.5f, 1, QStringLiteral("*****")},
        {-101.0f, 0, QStringLiteral("*****")},
        {99999.0f, 0, QStringLiteral("99999")},
        {999.99f, 2, std::nullopt},  // "999.99" needs six characters
        {12345.6f, 1, std::nullopt}, // would have become "345.6"
        {100000.0f, -101, std::nullopt},
        {0.25f, 1, QStringLiteral("  0.3")}, // half away from zero
        {std::numeric_limits<float>::infinity(), 0, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value5(c.value, c.places), c.text) << c.value << " places " << c.places;
}

TEST(SettingWritePlan, OnlyTheChangedSettingsInTheirOrder)
{
    clsInstrument record;
    EXPECT_TRUE(PlanWrites(record)->isEmpty());

    record.setUserID(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    record.setIntervals(600);
    record.setLcdBackLight(30);
    record.setStationList(64, QStringLiteral("North"));
    record.setStationList(3, QStringLiteral("Gate"));
    record.setBumpFailCalTime(1);
    record.setCalLimit(1);
    record.setDispCalLimit(5);
    auto plan = PlanWrites(record);
    ASSERT_TRUE(plan);
    EXPECT_EQ(allTexts(*plan), QStringList({
                                   QStringLiteral("XZ,W,ABCDEFGHIJKLMNOP"),
                                   QStringLiteral("SD,W,1"),
                                   QStringLiteral("XT,W,001E"),
                                   QStringLiteral("BU,W,2,1,1,1"),
                                   QStringLiteral("SC,W,0001"),
                                   QStringLiteral("XP,W,0258"),
                                   QStringLiteral("XS,W,0003,Gate            "),
                                   QStringLiteral("XS,W,0040,North           "),
                               }));

    // Success clears what each write names; the bump-test write leaves its flags raised.
    for (Write &w : plan->first + plan->last)
        if (w.clearFlags)
            w.clearFlags(record);
    EXPECT_EQ(record.Change_UserID(), 0);
    EXPECT_EQ(record.Change_StationList(64), 0);
    EXPECT_EQ(record.Change_Interval(), 0);
    EXPECT_EQ(record.Change_BumpFailCalTime(), -1);
}

TEST(SettingWritePlan, GasDefinitionAndPointListsCarryGasZero)
{
    clsInstrument record;
    GasDefinition gas;
    gas.name = QStringLiteral("CH4");
    gas.enabled = true;
    gas.fullScale = 100.0f;
    gas.resolution = 0.5f;
    gas.decimalPlaces = 1;
    gas.unit = QStringLiteral("%LEL");
    record.SetGasDefinition(0, gas);
    record.setWarning(0, 10.0f);
    record.setTwa(0, 2.5f);
    auto plan = PlanWrites(record);
    ASSERT_TRUE(plan);
    EXPECT_EQ(texts(plan->first), QStringList({QStringLiteral("GJ,W,CH4        100.0  0.5%LEL")}));
    EXPECT_EQ(texts(plan->passes), QStringList({QStringLiteral("A1,W, 10.0,*****,*****,*****,*****")}));
    EXPECT_EQ(texts(plan->last), QStringList({QStringLiteral("AW,W,  2.5,*****,*****,*****,*****")}));
    EXPECT_TRUE(plan->passes.first().pending(record));
    plan->passes.first().clearFlags(record);
    EXPECT_FALSE(plan->passes.first().pending(record));

    record.setGasEnabled(0, false);
    EXPECT_EQ(GasDefinitionWriteText(record), QString(25, QLatin1Char('*')));
}
