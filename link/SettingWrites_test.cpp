/*
 * Checks that value texts come out in the instrument's formats, and that PlanWrites refuses and
 * names a record whose value would not fit five characters. It also checks that only raised flags
 * produce writes, in plan order, and how the pending and clear actions act on the record. texts
 * and allTexts flatten writes into their command strings in send order.
 */
#include "link/SettingWrites.h"

#include "core/clsInstrument.h"

#include <functional>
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

TEST(SettingWritePlan, ValueTooWideIsRefusedWithItsName)
{
    // Each case sets one value on a fresh record with gas 0 at one decimal place. It expects the
    // whole plan refused, with the refusal text naming that setting.
    struct Case {
        const char *name;
        std::function<void(clsInstrument &)> set;
    } cases[] = {
        {"Warning", [](clsInstrument &r) { r.setWarning(0, 12345.6f); }}, // would have gone out as "345.6"
        {"Alarm", [](clsInstrument &r) { r.setAlarm(0, 999.99f); }},
        {"TWA", [](clsInstrument &r) { r.setTwa(0, 100000.0f); }},
        {"Full Scale",
         [](clsInstrument &r) {
             r.SetGasDefinition(
                 0, GasDefinition{QStringLiteral("CH4"), true, 10000.0f, 0.5f, 1, QStringLiteral("ppm")});
         }},
    };
    for (const auto &c : cases) {
        clsInstrument record;
        record.setGasPoint(0, 1);
        c.set(record);
        QString refusal;
        EXPECT_FALSE(PlanWrites(record, &refusal)) << c.name;
        EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.name))) << refusal.toStdString();
    }
    // The same values in reach of five characters go out.
    clsInstrument record;
    record.setGasPoint(0, 1);
    record.setWarning(0, 999.9f);
    // A negative alarm is expected to go out as the no-value text rather than be refused.
    record.setAlarm(0, -1.0f);
    const auto plan = PlanWrites(record);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->passes.at(0).text, QStringLiteral("A1,W,999.9,*****,*****,*****,*****"));
    EXPECT_EQ(plan->passes.at(1).text, QStringLiteral("A2,W,*****,*****,*****,*****,*****"));
}

TEST(SettingWritePlan, OnlyTheChangedSettingsInTheirOrder)
{
    clsInstrument record;
    // A fresh record has no raised flags, so the plan is empty rather than refused.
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
    // First writes, no passes, then last writes. The 20-character user ID is cut to 16, backlight
    // 30 becomes 001E, DispCalLimit 5 goes out as 1, and interval 600 becomes 0258. Station 3
    // precedes station 64 though it was set later.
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
    // The bump write has no clear action, so this flag keeps the -1 its setter raised.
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
    // Name padded to 11, then 100.0 and 0.5 right-aligned in five characters each, then the
    // four-character unit: 25 characters.
    EXPECT_EQ(texts(plan->first), QStringList({QStringLiteral("GJ,W,CH4        100.0  0.5%LEL")}));
    EXPECT_EQ(texts(plan->passes), QStringList({QStringLiteral("A1,W, 10.0,*****,*****,*****,*****")}));
    EXPECT_EQ(texts(plan->last), QStringList({QStringLiteral("AW,W,  2.5,*****,*****,*****,*****")}));
    // The pass write stays pending until its clear action lowers all five warning flags.
    EXPECT_TRUE(plan->passes.first().pending(record));
    plan->passes.first().clearFlags(record);
    EXPECT_FALSE(plan->passes.first().pending(record));

    record.setGasEnabled(0, false);
    // With gas 0 disabled, the definition is the fixed empty text and is never refused.
    EXPECT_EQ(GasDefinitionWriteText(record), QString(25, QLatin1Char('*')));
}
