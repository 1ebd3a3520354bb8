/*
 * Checks CopyInstrument in both modes: a whole copy must move every carried member into an empty
 * record, and a changed-only copy must move just the members whose change flag the source raised.
 * Each case fills a source through its setters, copies, then reads values and change flags back
 * from the destination. A raised flag reads as -1 and a lowered one as 0.
 */
#include "settings/CopyInstrument.h"

#include "core/clsInstrument.h"

#include <gtest/gtest.h>

namespace
{

// Station entry 200 is set to show that the whole list, up to entry 255, is carried and not only
// the entries a page shows. Intervals is set but is not a carried member, so the destination keeps
// 0 and its Interval flag stays down.
TEST(CopyInstrument, AWholeCopyTakesEveryMemberThroughTheSetters)
{
    clsInstrument source;
    source.setRomNumber(1207);
    source.setUserID("OP-7");
    source.setStationList(3, "PIT 4");
    source.setStationList(200, "HIDDEN");
    source.setFlowLevel(42);
    source.setGasName(0, "CH4");
    source.setWarning(0, 10.0f);
    source.setSysDateOffset(DateValue(0.5));
    source.setIntervals(60); // not a member of the copy

    clsInstrument d;
    CopyInstrument(d, source, false);
    EXPECT_EQ(d.RomNumber(), 1207);
    EXPECT_EQ(d.UserID(), "OP-7");
    EXPECT_EQ(d.StationList(3), "PIT 4");
    EXPECT_EQ(d.StationList(200), "HIDDEN");
    EXPECT_EQ(d.FlowLevel(), 42);
    EXPECT_EQ(d.GasName(0), "CH4");
    EXPECT_EQ(d.Warning(0), 10.0f);
    EXPECT_EQ(d.SysDateOffset(), DateValue(0.5));
    EXPECT_EQ(d.Intervals(), 0);
    // The setters raised the destination's flags.
    EXPECT_EQ(d.Change_UserID(), -1);
    // Entry 127 was never set in the source, yet its flag is raised: a whole copy calls the setter
    // for every entry, whatever its text.
    EXPECT_EQ(d.Change_StationList(127), -1);
    EXPECT_EQ(d.Change_FlowLevel(), -1);
    EXPECT_EQ(d.Change_Warn(0), -1);
    EXPECT_EQ(d.Change_Interval(), 0);
}

TEST(CopyInstrument, AChangedOnlyCopyTakesTheFlaggedMembersAndKeepsTheRest)
{
    clsInstrument source;
    source.setUserID("NEW-USER");
    source.setStationList(5, "RENAMED");
    source.setRomNumber(99);
    source.setGasName(0, "H2S");
    // Clearing the flags here leaves only the two setters after it flagged. UserID, RomNumber and
    // GasName(0) keep their new values but must not reach the destination.
    source.ClearChangeFlags();
    source.setStationList(5, "RENAMED");
    source.setAlarmMode(3);

    clsInstrument d;
    d.setUserID("KEPT");
    d.setStationList(6, "KEPT 6");
    d.ClearChangeFlags();
    // The copy only raises flags through setters and never lowers one. A flag raised beforehand
    // must survive, even for a member the source did not flag.
    d.setChange_SerialNo(-1); // a flag raised before stays raised
    CopyInstrument(d, source, true);

    EXPECT_EQ(d.StationList(5), "RENAMED");
    EXPECT_EQ(d.Change_StationList(5), -1);
    EXPECT_EQ(d.AlarmMode(), 3);
    EXPECT_EQ(d.UserID(), "KEPT");
    EXPECT_EQ(d.Change_UserID(), 0);
    EXPECT_EQ(d.StationList(6), "KEPT 6");
    EXPECT_EQ(d.Change_StationList(6), 0);
    EXPECT_EQ(d.RomNumber(), 0) << "members without a flag are never copied changed-only";
    // GasName(0) was set in the source but its flag was cleared, so the destination keeps its own
    // name.
    EXPECT_NE(d.GasName(0), "H2S");
    EXPECT_EQ(d.Change_SerialNo(), -1);
}

} // namespace
