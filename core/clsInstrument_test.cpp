/*
 * Checks clsInstrument's defaults, which setter raises which change flag, the index rules of the
 * indexed members, what ClearDatas resets and keeps, and the shared defaults record. ReadableFlags
 * collects every flag a caller can read by expanding the same header tables, so a table entry
 * added later is checked without editing these tests. RaisedFlags narrows that list to the names
 * whose value is not 0. Most tests build a fresh record, so each starts from the cleared state.
 * The private KeepPrintable is reached through TestAccess, which the class declares and this file
 * alone defines.
 */
#include "core/clsInstrument.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace
{

// Blank identity texts read back as dashes of these widths: 16 for UserID, StationID and station
// names, 20 for SerialNo and DummySerial.
const QString kDashes16(16, QLatin1Char('-'));
const QString kDashes20(20, QLatin1Char('-'));

// Every change flag a caller can read, by name.
std::map<std::string, qint16> ReadableFlags(const clsInstrument &r)
{
    // A std::map keeps the names sorted, so RaisedFlags lists them alphabetically, and expected
    // vectors with two names must use that order.
    std::map<std::string, qint16> flags;
#define VQ_T_SETTING(T, N, F, C, V) flags[#F] = r.F();
    VQ_INSTRUMENT_SETTINGS(VQ_T_SETTING)
#undef VQ_T_SETTING
#define VQ_T_IDENTITY(N, F, K) flags[#F] = r.F();
    VQ_INSTRUMENT_IDENTITY(VQ_T_IDENTITY)
#undef VQ_T_IDENTITY
#define VQ_T_GAS(T, N, F) flags[#F] = r.F(0);
    VQ_GAS_FLAGGED_FIELDS(VQ_T_GAS)
    VQ_GAS_ALARM_POINTS(VQ_T_GAS)
#undef VQ_T_GAS
    flags["Change_Interval"] = r.Change_Interval();
    flags["Change_FlowLevel"] = r.Change_FlowLevel();
    // All 256 readable station flags, each under its own name such as "Change_StationList(7)".
    // Slot 256 has no readable flag.
    for (int i = 0; i < clsInstrument::kStationNames; ++i)
        flags["Change_StationList(" + std::to_string(i) + ")"] = r.Change_StationList(i);
    return flags;
}

// Any value other than 0 counts as raised, not only -1.
std::vector<std::string> RaisedFlags(const clsInstrument &r)
{
    std::vector<std::string> raised;
    for (const auto &[name, value] : ReadableFlags(r))
        if (value != 0)
            raised.push_back(name);
    return raised;
}

// The -101 values of gas 0 come from the gas reset and the empty definition. No flag may be
// raised, which the constructor's ClearDatas ensures by ending in ClearChangeFlags.
TEST(clsInstrument, NewRecordHoldsTheDefaultsWithNoFlagRaised)
{
    const clsInstrument r;
    EXPECT_EQ(r.UserID(), kDashes16);
    EXPECT_EQ(r.StationID(), kDashes16);
    EXPECT_EQ(r.SerialNo(), kDashes20);
    EXPECT_EQ(r.DummySerial(), kDashes20);
    EXPECT_EQ(r.CalLimit(), 1);
    EXPECT_EQ(r.AlarmO2(), 1);
    EXPECT_EQ(r.autoBackLight(), 1);
    EXPECT_EQ(r.AlarmOnOff(), 1);
    EXPECT_EQ(r.StelTwaOnOff(), 1);
    EXPECT_EQ(r.BumpThreshold(), 1);
    EXPECT_EQ(r.BumpFailAfter(), 1);
    EXPECT_EQ(r.BumpTime(), 2);
    EXPECT_EQ(r.HcMode(), 0);
    EXPECT_EQ(r.SpecType(), "0");
    EXPECT_EQ(r.UserPassword2(), "8629");
    EXPECT_EQ(r.StationList(0), kDashes16);
    EXPECT_EQ(r.StationList(255), kDashes16);
    EXPECT_EQ(r.GasName(0), "");
    EXPECT_EQ(r.GasUnit(0), "");
    EXPECT_EQ(r.GasPoint(0), -101);
    EXPECT_EQ(r.GasFullScale(0), -101.0f);
    EXPECT_EQ(r.GasDesit(0), 0.0f);
    EXPECT_FALSE(r.GasEnabled(0));
    EXPECT_EQ(r.Warning(0), -101.0f);
    EXPECT_EQ(r.Twa(0), -101.0f);
    EXPECT_EQ(r.AutoCalib(0), -101.0f);
    EXPECT_EQ(r.Ratio(0), -101.0f);
    EXPECT_EQ(r.CalibDate(0), DateValue(-101));
    EXPECT_EQ(r.CalibBefore(0), -101.0f);
    EXPECT_TRUE(RaisedFlags(r).empty());
}

// Each setter raises its own flag and no other, also when the value does not change.
TEST(clsInstrument, EachSetterRaisesExactlyItsOwnFlag)
{
    struct Case {
        std::string flag;
        std::function<void(clsInstrument &)> set;
    };
    // Several values equal the defaults (setHcMode(0), setCalLimit(1), setSpecType("0")) to show
    // that the flag rises without a change. setIntervals uses 60 because its setter ignores an
    // unchanged value.
    const std::vector<Case> cases = {
        {"Change_UserID", [](clsInstrument &r) { r.setUserID("U"); }},
        {"Change_StationID", [](clsInstrument &r) { r.setStationID("S"); }},
        {"Change_SerialNo", [](clsInstrument &r) { r.setSerialNo("N"); }},
        {"Change_DummySerial", [](clsInstrument &r) { r.setDummySerial("D"); }},
        {"Change_HCMode", [](clsInstrument &r) { r.setHcMode(0); }},
        {"Change_AlarmMode", [](clsInstrument &r) { r.setAlarmMode(1); }},
        {"Change_Interval", [](clsInstrument &r) { r.setIntervals(60); }},
        {"Change_DispCalLimit", [](clsInstrument &r) { r.setDispCalLimit(1); }},
        {"Change_CalLimit", [](clsInstrument &r) { r.setCalLimit(1); }},
        {"Change_CalCheck", [](clsInstrument &r) { r.setCalCheck(2); }},
        {"Change_Confermation", [](clsInstrument &r) { r.setConfermation(30); }},
        {"Change_LogOverWrite", [](clsInstrument &r) { r.setLogOverWrite(1); }},
        {"Change_LcdBackLight", [](clsInstrument &r) { r.setLcdBackLight(10); }},
        {"Change_autoBackLight", [](clsInstrument &r) { r.setautoBackLight(0); }},
        {"Change_AlarmOnOff", [](clsInstrument &r) { r.setAlarmOnOff(0); }},
        {"Change_StelTwaOnOff", [](clsInstrument &r) { r.setStelTwaOnOff(0); }},
        {"Change_BumpTime", [](clsInstrument &r) { r.setBumpTime(3); }},
        {"Change_BumpThreshold", [](clsInstrument &r) { r.setBumpThreshold(4); }},
        {"Change_BumpFailAfter", [](clsInstrument &r) { r.setBumpFailAfter(0); }},
        {"Change_BumpFailCalTime", [](clsInstrument &r) { r.setBumpFailCalTime(1); }},
        {"Change_LcBhMode", [](clsInstrument &r) { r.setLcBhMode(1); }},
        {"Change_BhTime", [](clsInstrument &r) { r.setBhTime(2); }},
        {"Change_LcBuzzer", [](clsInstrument &r) { r.setLcBuzzer(1); }},
        {"Change_StationList(7)", [](clsInstrument &r) { r.setStationList(7, "Tank 7"); }},
        {"Change_StationList(255)", [](clsInstrument &r) { r.setStationList(255, "Last"); }},
        {"Change_AlarmO2", [](clsInstrument &r) { r.setAlarmO2(0); }},
        {"Change_AutoZero", [](clsInstrument &r) { r.setAutoZero(1); }},
        {"Change_DemandZero", [](clsInstrument &r) { r.setDemandZero(1); }},
        {"Change_UseUserPassword", [](clsInstrument &r) { r.setUseUserPassword(1); }},
        {"Change_UserPassword2", [](clsInstrument &r) { r.setUserPassword2("1234"); }},
        {"Change_SpecType", [](clsInstrument &r) { r.setSpecType("0"); }},
        {"Change_FlowLevel", [](clsInstrument &r) { r.setFlowLevel(300); }},
        {"Change_GasPoint", [](clsInstrument &r) { r.setGasPoint(0, 1); }},
        {"Change_GasEnable", [](clsInstrument &r) { r.setGasEnabled(0, true); }},
        {"Change_AutoCal", [](clsInstrument &r) { r.setAutoCalib(0, 50); }},
        {"Change_Zero", [](clsInstrument &r) { r.setZero(0, 3); }},
        {"Change_OverScale", [](clsInstrument &r) { r.setOverScale(0, 4); }},
        {"Change_Ratio", [](clsInstrument &r) { r.setRatio(0, 1.5f); }},
        {"Change_Warn", [](clsInstrument &r) { EXPECT_TRUE(r.setWarning(0, 25)); }},
        {"Change_Alarm", [](clsInstrument &r) { EXPECT_TRUE(r.setAlarm(0, 50)); }},
        {"Change_Stel", [](clsInstrument &r) { EXPECT_TRUE(r.setStel(0, 200)); }},
        {"Change_Twa", [](clsInstrument &r) { EXPECT_TRUE(r.setTwa(0, 25)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flag);
        clsInstrument r;
        c.set(r);
        // Equality with a one-name vector proves no other flag rose; the second check pins the
        // raised value to -1, not just to a non-zero value.
        EXPECT_EQ(RaisedFlags(r), std::vector<std::string>{c.flag});
        EXPECT_EQ(ReadableFlags(r)[c.flag], -1);
    }
}

// Non-identity texts are neither trimmed nor filled, and 70000 fits FlowLevel's qint32 although it
// would not fit a qint16.
TEST(clsInstrument, SettersStoreTheValueUnchanged)
{
    clsInstrument r;
    r.setLcdBackLight(999); // no range check: the ranges are the instrument's and the dialog's
    r.setUserPassword2(" 12 ");
    r.setFlowLevel(70000);
    r.setGasName(0, "  CO ");
    r.setGasUnit(0, "ppm ");
    r.setCalibDate(0, NoDate);
    EXPECT_EQ(r.LcdBackLight(), 999);
    EXPECT_EQ(r.UserPassword2(), " 12 ");
    EXPECT_EQ(r.FlowLevel(), 70000);
    EXPECT_EQ(r.GasName(0), "  CO ");
    EXPECT_EQ(r.GasUnit(0), "ppm ");
    EXPECT_EQ(r.CalibDate(0), NoDate);
}

TEST(clsInstrument, IdentityTextsAreTrimmedAndDashFilled)
{
    struct Case {
        QString in;
        QString userId;
        QString serialNo;
    };
    // Blank or all-space input becomes the dash filler, surrounding spaces are trimmed, and an
    // apostrophe is kept as it is.
    const std::vector<Case> cases = {
        {"", kDashes16, kDashes20},
        {"    ", kDashes16, kDashes20},
        {"  AB ", "AB", "AB"},
        {"O'Brien", "O'Brien", "O'Brien"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        clsInstrument r;
        r.setUserID(c.in);
        r.setSerialNo(c.in);
        r.setStationID(c.in);
        r.setDummySerial(c.in);
        EXPECT_EQ(r.UserID(), c.userId);
        EXPECT_EQ(r.StationID(), c.userId);
        EXPECT_EQ(r.SerialNo(), c.serialNo);
        EXPECT_EQ(r.DummySerial(), c.serialNo);
        // The flag rises even when the stored result is only the filler.
        EXPECT_EQ(r.Change_SerialNo(), -1);
        EXPECT_EQ(r.Change_UserID(), -1);
    }
}

TEST(clsInstrument, IntervalsRaisesItsFlagOnlyOnAChangeWhileOtherSettersAlwaysDo)
{
    clsInstrument r;
    // 0 equals the cleared value, so nothing rises. Setting 300 raises the flag. After the flag is
    // lowered, a second 300 is ignored. CalLimit, by contrast, raises its flag when set to its own
    // value.
    r.setIntervals(0);
    EXPECT_EQ(r.Change_Interval(), 0);
    r.setIntervals(300);
    EXPECT_EQ(r.Intervals(), 300);
    EXPECT_EQ(r.Change_Interval(), -1);
    r.setChange_Interval(0);
    r.setIntervals(300);
    EXPECT_EQ(r.Change_Interval(), 0);

    r.setCalLimit(r.CalLimit());
    EXPECT_EQ(r.Change_CalLimit(), -1);
}

TEST(clsInstrument, GasNumbersOutsideTheInstrumentsGasAreIgnoredOrRefused)
{
    clsInstrument r;
    // Guarded fields reach gas 0 only.
    r.setGasName(1, "H2S");
    // setGasPoint(1, 2) is dropped, so GasPoint(1) reads the type's zero value 0 rather than the
    // -101 default of gas 0.
    r.setGasPoint(1, 2);
    r.setGasEnabled(-1, true);
    EXPECT_EQ(r.GasName(1), "");
    EXPECT_EQ(r.GasName(0), "");
    EXPECT_EQ(r.GasPoint(1), 0);
    EXPECT_FALSE(r.GasEnabled(-1));
    // Dropped calls raise no flag either.
    EXPECT_TRUE(RaisedFlags(r).empty());

    // Alarm points reach entries 0 and 1; entry 1's flag cannot be read.
    EXPECT_TRUE(r.setWarning(1, 5));
    // Entry 1 really stores the value: its warning is 5 while entry 0 keeps -101. Entry 1's flag
    // rises too, but Change_Warn only reads gas 0, so both reads show 0 and RaisedFlags stays
    // empty.
    EXPECT_EQ(r.Warning(1), 5.0f);
    EXPECT_EQ(r.Warning(0), -101.0f);
    EXPECT_EQ(r.Change_Warn(0), 0);
    EXPECT_EQ(r.Change_Warn(1), 0);

    // Any other gas number is an error and stores nothing.
    for (int gas : {2, -1, 100}) {
        SCOPED_TRACE(gas);
        // ok starts true, so the check proves that the getter writes false.
        bool ok = true;
        EXPECT_FALSE(r.setWarning(gas, 7));
        EXPECT_FALSE(r.setAlarm(gas, 7));
        EXPECT_FALSE(r.setStel(gas, 7));
        EXPECT_FALSE(r.setTwa(gas, 7));
        EXPECT_EQ(r.Warning(gas, &ok), 0.0f);
        EXPECT_FALSE(ok);
    }
    // Here ok starts false, so true proves that a valid index writes it.
    bool ok = false;
    EXPECT_EQ(r.Warning(1, &ok), 5.0f);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(RaisedFlags(r).empty());
}

TEST(clsInstrument, StationListReachesSlotsZeroTo255)
{
    clsInstrument r;
    r.setStationList(255, "North");
    EXPECT_EQ(r.StationList(255), "North");
    EXPECT_EQ(r.Change_StationList(255), -1);
    // 256 is a slot the array holds but these methods refuse. Neither the name nor the flag is
    // stored, and reads give "" and 0.
    for (int i : {256, -1, 1000}) {
        SCOPED_TRACE(i);
        r.setStationList(i, "X");
        r.setChange_StationList(i, -1);
        EXPECT_EQ(r.StationList(i), "");
        EXPECT_EQ(r.Change_StationList(i), 0);
    }
}

TEST(clsInstrument, AnalogAndLimitValuesRefuseIndicesOutsideTheirRange)
{
    clsInstrument r;
    // 8 and 4 are the last valid indices (9 A/D values, 5 limit values); one past them, and -1,
    // are refused.
    EXPECT_TRUE(r.setAnalogValue(8, 1023));
    EXPECT_TRUE(r.setLimitValue(4, 2.5f));
    EXPECT_EQ(r.AnalogValue(8), 1023);
    EXPECT_EQ(r.LimitValue(4), 2.5f);
    EXPECT_FALSE(r.setAnalogValue(9, 1));
    EXPECT_FALSE(r.setAnalogValue(-1, 1));
    EXPECT_FALSE(r.setLimitValue(5, 1));
    bool ok = true;
    r.AnalogValue(9, &ok);
    EXPECT_FALSE(ok);
    ok = true;
    r.LimitValue(-1, &ok);
    EXPECT_FALSE(ok);
    ok = false;
    r.LimitValue(0, &ok);
    EXPECT_TRUE(ok);
}

TEST(clsInstrument, ClearDatasResetsFieldsAndFlagsButKeepsTheKeptOnes)
{
    // The record gets values that differ from the defaults, in Reset and Keep fields alike, and
    // also in gas entry 1, the analog and limit values and the log statistics.
    clsInstrument r;
    r.setKey("k1");
    r.setMessageString("reading");
    r.setFailLine("bad reply");
    r.setCommFlags(-1);
    r.setImportFlag(3);
    r.setRomNumber(1234);
    r.setSUM("ABCD");
    r.setSysDate(DateValue(45000.5));
    r.setSysDateOffset(DateValue(0.01));
    r.setAdrealValue(1.25f);
    r.setFlowValue(9);
    r.setUserID("USER");
    r.setSerialNo("SN1");
    r.setCalLimit(180);
    r.setBumpTime(0);
    r.setIntervals(60);
    r.setConfermation(30);
    r.setFlowLevel(250);
    r.setUserPassword2("0000");
    r.setSpecType("3");
    r.setStationList(0, "A");
    r.setStationList(200, "B");
    r.setGasName(0, "CO");
    r.setGasUnit(0, "ppm");
    r.setGasFullScale(0, 500);
    r.setGasPoint(0, 1);
    r.setGasEnabled(0, true);
    r.setZero(0, 5);
    r.setCalibDate(0, DateValue(45000));
    r.setLogMax(0, 12);
    r.setLogMin(0, 1);
    r.setLogAvr(0, 4);
    r.setLogMaxDate(0, DateValue(45001));
    r.setLogMinDate(0, DateValue(45002));
    ASSERT_TRUE(r.setWarning(1, 33));
    ASSERT_TRUE(r.setAnalogValue(3, 77));
    ASSERT_TRUE(r.setLimitValue(2, 8.5f));

    r.ClearDatas();

    EXPECT_EQ(r.Key(), "");
    EXPECT_EQ(r.MessageString(), "");
    EXPECT_EQ(r.CommFlags(), 0);
    EXPECT_EQ(r.RomNumber(), 0);
    EXPECT_EQ(r.SysDate(), DateValue(0));
    EXPECT_EQ(r.SysDateOffset(), DateValue(0));
    EXPECT_EQ(r.UserID(), kDashes16);
    EXPECT_EQ(r.SerialNo(), kDashes20);
    EXPECT_EQ(r.CalLimit(), 1);
    EXPECT_EQ(r.BumpTime(), 2);
    EXPECT_EQ(r.Intervals(), 0);
    EXPECT_EQ(r.UserPassword2(), "8629");
    EXPECT_EQ(r.SpecType(), "0");
    EXPECT_EQ(r.StationList(200), kDashes16);
    // The station list is reset before the current station is taken from it.
    EXPECT_EQ(r.StationID(), kDashes16);
    EXPECT_EQ(r.GasName(0), "");
    EXPECT_EQ(r.GasUnit(0), "");
    // Unit, full scale and decimal places come back to the empty definition's values ("", -101,
    // -101).
    EXPECT_EQ(r.GasFullScale(0), -101.0f);
    EXPECT_EQ(r.GasPoint(0), -101);
    EXPECT_FALSE(r.GasEnabled(0));
    EXPECT_EQ(r.Zero(0), 0);
    EXPECT_EQ(r.CalibDate(0), DateValue(-101));

    // Kept through the reset.
    EXPECT_EQ(r.FailLine(), "bad reply");
    EXPECT_EQ(r.ImportFlag(), 3);
    EXPECT_EQ(r.SUM(), "ABCD");
    EXPECT_EQ(r.AdrealValue(), 1.25f);
    EXPECT_EQ(r.FlowValue(), 9);
    EXPECT_EQ(r.Confermation(), 30);
    EXPECT_EQ(r.FlowLevel(), 250);
    EXPECT_EQ(r.LogMax(0), 12.0f);
    EXPECT_EQ(r.LogMin(0), 1.0f);
    EXPECT_EQ(r.LogAvr(0), 4.0f);
    EXPECT_EQ(r.LogMaxDate(0), DateValue(45001));
    EXPECT_EQ(r.LogMinDate(0), DateValue(45002));
    // Gas entry 1 and the analog and limit arrays lie outside what ClearDatas resets.
    EXPECT_EQ(r.Warning(1), 33.0f);
    EXPECT_EQ(r.AnalogValue(3), 77);
    EXPECT_EQ(r.LimitValue(2), 8.5f);

    // Every flag is down except Change_FlowLevel, which nothing but its owner clears.
    EXPECT_EQ(RaisedFlags(r), std::vector<std::string>{"Change_FlowLevel"});
}

TEST(clsInstrument, ChangeFlagsOperationsLeaveFlowLevelsFlagAlone)
{
    clsInstrument r;
    // The flow flag is raised by hand first, so after SetChangeFlags(-1) every readable flag,
    // including it, must be -1.
    r.setChange_FlowLevel(-1);
    r.SetChangeFlags(-1);
    const auto flags = ReadableFlags(r);
    for (const auto &[name, value] : flags)
        EXPECT_EQ(value, -1) << name;
    r.setChange_FlowLevel(0);
    // With the flow flag at 0, SetChangeFlags(-1) must leave it at 0 while raising the rest.
    r.SetChangeFlags(-1);
    EXPECT_EQ(r.Change_FlowLevel(), 0);
    EXPECT_EQ(r.Change_CalLimit(), -1);

    r.setChange_FlowLevel(-1);
    r.ClearChangeFlags();
    EXPECT_EQ(RaisedFlags(r), std::vector<std::string>{"Change_FlowLevel"});
    // ClearDatas lowers flags through ClearChangeFlags, so the flow flag survives it as well.
    r.ClearDatas();
    EXPECT_EQ(r.Change_FlowLevel(), -1);
}

TEST(clsInstrument, SetGasDefinitionStoresThroughTheSetters)
{
    clsInstrument r;
    r.SetGasDefinition(0, GasDefinition{"CH4", true, 100, 0.5f, 1, "%LEL"});
    EXPECT_EQ(r.GasName(0), "CH4");
    EXPECT_TRUE(r.GasEnabled(0));
    EXPECT_EQ(r.GasFullScale(0), 100.0f);
    EXPECT_EQ(r.GasDesit(0), 0.5f);
    EXPECT_EQ(r.GasPoint(0), 1);
    EXPECT_EQ(r.GasUnit(0), "%LEL");
    // Only the enabled flag and the decimal-places flag rise, listed in the map's alphabetical
    // order.
    EXPECT_EQ(RaisedFlags(r), (std::vector<std::string>{"Change_GasEnable", "Change_GasPoint"}));
}

TEST(clsInstrument, InstrumentDefaultsIsOneProgramWideRecord)
{
    // The record is shared by the whole test program, so the test clears it at the end to leave
    // the defaults for any later test. ClearDatas also restores CalLimit to 1 and lowers the flag
    // that setCalLimit raised.
    InstrumentDefaults().setCalLimit(90);
    EXPECT_EQ(&InstrumentDefaults(), &InstrumentDefaults());
    EXPECT_EQ(InstrumentDefaults().CalLimit(), 90);
    InstrumentDefaults().ClearDatas();
}

} // namespace

// Defined outside the anonymous namespace because it is the nested type the class declares; as a
// member it may call the private KeepPrintable.
struct clsInstrument::TestAccess {
    static QString KeepPrintable(const QString &text) { return clsInstrument::KeepPrintable(text); }
};

TEST(clsInstrument, KeepPrintableDropsCodesBelow32AndAbove126)
{
    // Space (32) and tilde (126) are the kept bounds. The control codes, DEL (127) and every
    // character above 126 are dropped, leaving " A~BCD".
    const QString text = QStringLiteral("\x01 A~\x7F\tB\u00A0C\u00FF\uFF71\r\nD\x1F");
    EXPECT_EQ(clsInstrument::TestAccess::KeepPrintable(text), QStringLiteral(" A~BCD"));
    EXPECT_EQ(clsInstrument::TestAccess::KeepPrintable(QStringLiteral(" !}~")), QStringLiteral(" !}~"));
    EXPECT_EQ(clsInstrument::TestAccess::KeepPrintable(QString()), QString());
}
