/*
 * Tests the uclTnif reply parser. Each test wraps an echo such as "XC,W" and its data in a frame
 * ended by EOT, passes it to ParseReply on the link owned by a SimLink, and then checks three
 * things: the result, the log lines SimLink collected, and what landed in the clsInstrument record
 * lent to the link. A fixture lends the record and opens the port before each test. One
 * table-driven test runs many reply kinds, each with its own prepare and check steps. Further
 * tests cover locale, clock, acknowledgements, calibration results, gas definitions, live
 * readings, the connect reply, memory dump pages and noisy frames.
 */
#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/SimLink.h"
#include "testsupport/CaseNames.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Control bytes from uclTnif. Tests append ACK or SUB to an echo to answer an operation, or embed
// CR inside reply text.
constexpr char ACK = uclTnif::ACK;
constexpr char SUB = uclTnif::SUB;
constexpr char CR = uclTnif::CR;

// Fixture shared by every ReplyParser test and by the parameterised NoisyFrame cases.
class ReplyParser : public ::testing::Test
{
  protected:
    // Every test starts with rec lent to the link and the port marked open.
    // RowsThatStoreNeedARecord undoes the first step by lending nullptr.
    void SetUp() override
    {
        LinkAccessForTests::Lend(s.link, &rec);
        s.link.setPortOpen(true);
    }

    // The reply frame of `text` (echo, comma, data), ended by EOT.
    bool parse(const QByteArray &text)
    {
        // ParseReply may rewrite the frame it is given (ChangesCrToCommaInTheFrame checks this),
        // so it receives this local copy.
        QByteArray frame = uclTnif::BuildFrame(text, uclTnif::EOT);
        return s.link.ParseReply(frame);
    }
    // Builds an operation answer. For example, echo "XC,W" with ACK gives the text "XC,W,"
    // followed by the ACK byte.
    bool parseAck(const QByteArray &echo, char ack) { return parse(echo + ',' + ack); }

    // s owns the link under test and records its log lines for logCount and logLines.
    SimLink s;
    // The record the parser stores read values into and compares write echoes against.
    clsInstrument rec;
};

// One reply row: the reply text, whether it is good, and a check of what it stored.
struct Row {
    // Shown by SCOPED_TRACE when a row fails.
    const char *name;
    QByteArray reply;
    bool good;
    // Runs before parsing to seed the record. When empty, the Rows loop skips it, as it does for
    // an empty check.
    std::function<void(clsInstrument &)> prepare;
    std::function<void(const clsInstrument &)> check;
};
} // namespace

TEST_F(ReplyParser, AFrameShorterThan15IsAFormatError)
{
    // The echo "XC,W," alone makes a frame one byte short of the length the test name gives.
    QByteArray frame = uclTnif::BuildFrame("XC,W,", uclTnif::EOT);
    // Asserting the size keeps the premise honest: if BuildFrame's framing grew, the test would
    // stop here instead of silently testing a longer frame.
    ASSERT_EQ(frame.size(), 14);
    EXPECT_FALSE(s.link.ParseReply(frame));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Format error >>>")), 1);
}

// An unknown echo is refused quietly, while "YV" beside it is accepted. The empty log at the end
// covers all three parses.
TEST_F(ReplyParser, UnknownEchoIsBadWithoutALogLine)
{
    EXPECT_FALSE(parse("ZZ,R,1"));
    EXPECT_FALSE(parse("YW,R,1"));
    EXPECT_TRUE(parse("YV,R,1"));
    EXPECT_TRUE(s.logLines().isEmpty());
}

// Without a record, replies that store values fail, but an acknowledged operation such as XC,W
// still succeeds because it stores nothing.
TEST_F(ReplyParser, RowsThatStoreNeedARecord)
{
    LinkAccessForTests::Lend(s.link, nullptr);
    EXPECT_FALSE(parse("IN,R,VQ35-1"));
    EXPECT_FALSE(parse("AP,R,1"));
    EXPECT_TRUE(parseAck("XC,W", ACK));
}

// A CR inside the data is replaced by a comma in the caller's frame itself, so "0001" CR "NORTH"
// becomes "0001,NORTH".
TEST_F(ReplyParser, ChangesCrToCommaInTheFrame)
{
    QByteArray frame = uclTnif::BuildFrame(QByteArray("XS,R,0001") + CR + "NORTH", uclTnif::EOT);
    EXPECT_TRUE(s.link.ParseReply(frame));
    EXPECT_FALSE(frame.contains(CR));
    EXPECT_TRUE(frame.contains("0001,NORTH"));
}

TEST_F(ReplyParser, Rows)
{
    // Raising every change flag to -1 lets a check see that a successful read cleared the one flag
    // it belongs to back to 0.
    const auto raiseAll = [](clsInstrument &r) { r.SetChangeFlags(-1); };
    const std::vector<Row> rows = {
        // identity
        {"VP numeric", "VP,R,1207", true, {}, [](auto &r) { EXPECT_EQ(r.RomNumber(), 1207); }},
        {"VP not numeric", "VP,R,12A", false, {}, [](auto &r) { EXPECT_EQ(r.RomNumber(), 0); }},
        {"VS hex", "VS,R,A5C3", true, {}, [](auto &r) { EXPECT_EQ(r.SUM(), QStringLiteral("A5C3")); }},
        {"VS not hex", "VS,R,A5CG", false, {}, [](auto &r) { EXPECT_EQ(r.SUM(), QString()); }},
        {"IN trimmed", "IN,R, VQ35-01   ", true, raiseAll,
         [](auto &r) {
             EXPECT_EQ(r.SerialNo(), QStringLiteral("VQ35-01"));
             EXPECT_EQ(r.Change_SerialNo(), 0);
         }},
        {"XZ trimmed", "XZ,R,  OP-1  ", true, raiseAll,
         [](auto &r) {
             EXPECT_EQ(r.UserID(), QStringLiteral("OP-1"));
             EXPECT_EQ(r.Change_UserID(), 0);
         }},
        {"XS current station trimmed", "XS,R,****,  EAST  ", true, raiseAll,
         [](auto &r) {
             EXPECT_EQ(r.StationID(), QStringLiteral("EAST"));
             EXPECT_EQ(r.Change_StationID(), 0);
         }},
        {"XS station name kept with blanks", "XS,R,0010,  EAST  ", true, raiseAll,
         [](auto &r) {
             // "0010" is read as hex, so this names station 16. The name keeps its blanks, unlike
             // the "****" row for the current station, which is trimmed.
             EXPECT_EQ(r.StationList(16), QStringLiteral("  EAST  "));
             EXPECT_EQ(r.Change_StationList(16), 0);
             // Only entry 16's flag is cleared. Entry 15 keeps the -1 set by raiseAll.
             EXPECT_EQ(r.Change_StationList(15), -1);
         }},
        {"XS bad station number", "XS,R,00G0,EAST", false, {}, {}},
        // settings reads clear their flags
        {"AP", "AP,R,1", true, raiseAll,
         [](auto &r) {
             EXPECT_EQ(r.AlarmMode(), 1);
             EXPECT_EQ(r.Change_AlarmMode(), 0);
         }},
        {"AP does not fit 16 bits", "AP,R,99999", false, raiseAll,
         [](auto &r) { EXPECT_EQ(r.Change_AlarmMode(), -1); }},
        {"XP hex", "XP,R,0258", true, raiseAll,
         [](auto &r) {
             // 0x0258 = 2 × 256 + 5 × 16 + 8 = 600.
             EXPECT_EQ(r.Intervals(), 600);
             EXPECT_EQ(r.Change_Interval(), 0);
         }},
        {"SD", "SD,R,1", true, {}, [](auto &r) { EXPECT_EQ(r.DispCalLimit(), 1); }},
        {"SM", "SM,R,2", true, {}, [](auto &r) { EXPECT_EQ(r.CalCheck(), 2); }},
        {"SC hex", "SC,R,1E", true, raiseAll,
         [](auto &r) {
             // 0x1E = 16 + 14 = 30.
             EXPECT_EQ(r.CalLimit(), 30);
             EXPECT_EQ(r.Change_CalLimit(), 0);
         }},
        {"SC lower-case hex", "SC,R,1e", true, {}, [](auto &r) { EXPECT_EQ(r.CalLimit(), 30); }},
        {"SC not hex keeps the value", "SC,R,1G", false, [](auto &r) { r.setCalLimit(7); },
         [](auto &r) {
             // "1G" is no hex, so the parse fails and the 7 set in prepare is left in place.
             EXPECT_EQ(r.CalLimit(), 7);
             EXPECT_EQ(r.Change_CalLimit(), -1);
         }},
        {"SC four digits are a 16-bit pattern",
         "SC,R,FFFF",
         true,
         {},
         [](auto &r) { EXPECT_EQ(r.CalLimit(), -1); }},
        {"SC five digits must fit", "SC,R,10000", false, {}, {}},
        {"XB", "XB,R,000A", true, {}, [](auto &r) { EXPECT_EQ(r.Confermation(), 10); }},
        {"XW", "XW,R,1", true, {}, [](auto &r) { EXPECT_EQ(r.LogOverWrite(), 1); }},
        {"XT", "XT,R,001E", true, {}, [](auto &r) { EXPECT_EQ(r.LcdBackLight(), 30); }},
        {"SJ first character", "SJ,R,10", true, {}, [](auto &r) { EXPECT_EQ(r.AutoZero(), 1); }},
        {"SG", "SG,R,0", true, [](auto &r) { r.setDemandZero(1); },
         [](auto &r) { EXPECT_EQ(r.DemandZero(), 0); }},
        {"CP 32-bit hex", "CP,R,00010000", true, [](auto &r) { r.setChange_FlowLevel(-1); },
         [](auto &r) {
             // 0x00010000 = 65536. The read also clears the flag that prepare set to -1.
             EXPECT_EQ(r.FlowLevel(), 65536);
             EXPECT_EQ(r.Change_FlowLevel(), 0);
         }},
        {"UQ", "UQ,R,0", true, {}, [](auto &r) { EXPECT_EQ(r.autoBackLight(), 0); }},
        {"AF", "AF,R,0", true, {}, [](auto &r) { EXPECT_EQ(r.AlarmOnOff(), 0); }},
        {"HA values and real",
         QByteArray("HA,R,0100") + CR + "0200,0300,0400,0500,0600,0700,0800," + "3F800000",
         true,
         {},
         [](auto &r) {
             // The CR becomes a comma, giving eight analog fields. The ninth is a 32-bit pattern
             // the record exposes as the float 1.0f.
             EXPECT_EQ(r.AnalogValue(0), 0x100);
             EXPECT_EQ(r.AnalogValue(7), 0x800);
             EXPECT_FLOAT_EQ(r.AdrealValue(), 1.0f);
         }},
        {"HA skips fields that are no hex", "HA,R,XX,0200", true, [](auto &r) { r.setAnalogValue(0, 7); },
         [](auto &r) {
             // "XX" is skipped, so entry 0 keeps the 7 from prepare, and the next field still
             // lands at index 1.
             EXPECT_EQ(r.AnalogValue(0), 7);
             EXPECT_EQ(r.AnalogValue(1), 0x200);
         }},
        // latest calibration
        {"SO date, before, after",
         "SO,R,240115103005 20.5-----",
         true,
         {},
         [](auto &r) {
             // The first twelve characters give the date and time as yymmddhhmmss. "20.5" is the
             // before value, and a field of dashes leaves the after value at -101.0f.
             EXPECT_EQ(r.CalibDate(0).toYmdHms(), QStringLiteral("2024/01/15 10:30:05"));
             EXPECT_FLOAT_EQ(r.CalibBefore(0), 20.5f);
             EXPECT_FLOAT_EQ(r.CalibAfter(0), -101.0f);
         }},
        {"SO of 20 characters",
         "SO,R,240115103005 20.5---",
         false,
         {},
         [](auto &r) { EXPECT_FLOAT_EQ(r.CalibBefore(0), -101.0f); }},
        {"SO date without time",
         "SO,R,240115xx3005 20.5 19.0",
         true,
         {},
         [](auto &r) {
             // When the time digits are unreadable, the date is still taken at midnight and the
             // reply stays good.
             EXPECT_EQ(r.CalibDate(0).toYmdHms(), QStringLiteral("2024/01/15 00:00:00"));
             EXPECT_FLOAT_EQ(r.CalibAfter(0), 19.0f);
         }},
        // gas values
        {"SA stars", "SA,R,*****", true, [](auto &r) { r.setAutoCalib(0, 50); },
         [](auto &r) {
             // Stars store -101.0f in place of the prepared 50 and still clear the change flag.
             EXPECT_FLOAT_EQ(r.AutoCalib(0), -101.0f);
             EXPECT_EQ(r.Change_AutoCal(0), 0);
         }},
        {"SA two values", "SA,R,50.0,20.0", false, {}, {}},
        {"A1 value", "A1,R, 12.5", true, raiseAll,
         [](auto &r) {
             // A leading blank before the number is accepted.
             EXPECT_FLOAT_EQ(r.Warning(0), 12.5f);
             EXPECT_EQ(r.Change_Warn(0), 0);
         }},
        // further reads
        {"BU in-range values only",
         "BU,R,3,5,1,0",
         true,
         {},
         [](auto &r) {
             // Each of the four fields is stored only when it is in range.
             EXPECT_EQ(r.BumpTime(), 3);
             EXPECT_EQ(r.BumpThreshold(), 1); // 5 is out of range: default kept
             EXPECT_EQ(r.BumpFailCalTime(), 1);
             EXPECT_EQ(r.BumpFailAfter(), 0);
         }},
        {"BU needs four fields", "BU,R,3,4,1", false, {}, {}},
        {"AO per-gas bits", "AO,R,1010", true, {}, [](auto &r) { EXPECT_EQ(r.OverScale(0), 1); }},
        {"UJ only 0 or 1",
         "UJ,R,2",
         false,
         {},
         [](auto &r) { EXPECT_EQ(r.SpecType(), QStringLiteral("0")); }},
        {"HN",
         "HN,R, DUMMY-7 ",
         true,
         {},
         [](auto &r) { EXPECT_EQ(r.DummySerial(), QStringLiteral("DUMMY-7")); }},
        // settings writes: the echo must match the record
        {"XZ,W echo trimmed", "XZ,W,OP-1 ", true, [](auto &r) { r.setUserID(QStringLiteral("OP-1")); }, {}},
        {"XZ,W other id", "XZ,W,OP-2", false, [](auto &r) { r.setUserID(QStringLiteral("OP-1")); }, {}},
        {"IN,W must repeat the number",
         "IN,W,VQ35-2",
         false,
         [](auto &r) { r.setSerialNo(QStringLiteral("VQ35-1")); },
         {}},
        {"AP,W same", "AP,W,1", true, [](auto &r) { r.setAlarmMode(1); }, {}},
        {"AP,W other", "AP,W,0", false, [](auto &r) { r.setAlarmMode(1); }, {}},
        {"SD,W on", "SD,W,1", true, [](auto &r) { r.setDispCalLimit(5); }, {}},
        {"SD,W off expected", "SD,W,1", false, [](auto &r) { r.setDispCalLimit(0); }, {}},
        {"XT,W hex", "XT,W,001E", true, [](auto &r) { r.setLcdBackLight(30); }, {}},
        {"XP,W hex", "XP,W,0258", true, [](auto &r) { r.setIntervals(600); }, {}},
        {"SC,W hex differs", "SC,W,001F", false, [](auto &r) { r.setCalLimit(30); }, {}},
        {"A1,W one value", "A1,W, 12.5", true, {}, {}},
        {"A1,W stars", "A1,W,*****", true, {}, {}},
        {"A1,W two values", "A1,W,12.5,10.0", false, {}, {}},
        {"XS,W always", "XS,W,0003,NAME", true, {}, {}},
        {"CP,W equal", "CP,W,00000032", true, [](auto &r) { r.setFlowLevel(50); }, {}},
    };
    // Each row starts from a cleared record. The FlowLevel change flag and SUM are also reset by
    // hand, so rows such as "VS not hex" can expect an empty SUM whatever an earlier row stored.
    for (const Row &row : rows) {
        // Attaches the row name to any failure raised inside this iteration.
        SCOPED_TRACE(row.name);
        rec.ClearDatas();
        rec.setChange_FlowLevel(0);
        rec.setSUM(QString());
        if (row.prepare)
            row.prepare(rec);
        // Compares the parse result with the row's good flag, so refused rows are checked as
        // strictly as accepted ones.
        EXPECT_EQ(parse(row.reply), row.good);
        if (row.check)
            row.check(rec);
    }
}

TEST_F(ReplyParser, NumbersDoNotDependOnTheLocale)
{
    // German uses a comma as its decimal separator, so a locale-aware conversion would refuse "
    // 1.5". The old default is restored right after the parse so later tests do not run under it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(parse("DN,R, 1.5,2,3,4,5"));
    QLocale::setDefault(saved);
    EXPECT_FLOAT_EQ(rec.LimitValue(0), 1.5f);
}

TEST_F(ReplyParser, ClockRead)
{
    // 2024 is a leap year, so 29 February is a valid date.
    EXPECT_TRUE(parse("HC,R,240229235959"));
    EXPECT_EQ(rec.SysDate().toYmdHms(), QStringLiteral("2024/02/29 23:59:59"));
    // The stored offset must equal now minus the clock read, to within 1/86400 of a DateValue
    // unit.
    EXPECT_NEAR(rec.SysDateOffset().value(), DateValue::now().value() - rec.SysDate().value(), 1.0 / 86400);

    // 30 February is refused. The echo "HC,R" is kept as FailLine, and the log names the rejected
    // digits.
    EXPECT_FALSE(parse("HC,R,240230120000"));
    EXPECT_EQ(rec.FailLine(), QStringLiteral("HC,R"));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< improper date at HC >>> 240230120000")), 1);

    // After FailLine is cleared, a clock value two digits short is refused without setting it
    // again.
    rec.setFailLine(QString());
    EXPECT_FALSE(parse("HC,R,2402291200"));
    EXPECT_EQ(rec.FailLine(), QString());
    EXPECT_EQ(s.logCount(QStringLiteral("improper date")), 1);
}

TEST_F(ReplyParser, ClockWriteMustRepeatTheFrameSent)
{
    // DataSend keeps the frame that was sent. A clock write reply is good only when it repeats
    // that frame, so a reply one second off fails with a Response error.
    const QByteArray sent = uclTnif::BuildFrame("HC,W,240305140709", uclTnif::EOT);
    ASSERT_TRUE(LinkAccessForTests::DataSend(s.link, sent, true));
    QByteArray same = sent;
    EXPECT_TRUE(s.link.ParseReply(same));
    QByteArray other = uclTnif::BuildFrame("HC,W,240305140710", uclTnif::EOT);
    EXPECT_FALSE(s.link.ParseReply(other));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Response error >>>")), 1);
}

TEST_F(ReplyParser, AcknowledgedOperations)
{
    // Each SUB answer to XC,W or DW,W fails and logs one Response error, which gives the count of
    // two.
    EXPECT_TRUE(parseAck("XC,W", ACK));
    EXPECT_FALSE(parseAck("XC,W", SUB));
    EXPECT_TRUE(parseAck("DW,W", ACK));
    EXPECT_FALSE(parseAck("DW,W", SUB));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Response error >>>")), 2);

    // For XC,C, a SUB answer is still a good reply but leaves the operation incomplete. Only ACK
    // completes it.
    EXPECT_TRUE(parseAck("XC,C", SUB));
    EXPECT_FALSE(s.link.operationCompleted());
    EXPECT_TRUE(parseAck("XC,C", ACK));
    EXPECT_TRUE(s.link.operationCompleted());
}

TEST_F(ReplyParser, CalibrationResults)
{
    // SUB leaves zeroResult empty. A five-digit result is stored, while three digits fail with a
    // Response error.
    EXPECT_TRUE(parseAck("SZ,C", SUB));
    EXPECT_EQ(s.link.zeroResult(), QString());
    EXPECT_TRUE(parse("SZ,C,00100"));
    EXPECT_EQ(s.link.zeroResult(), QStringLiteral("00100"));
    EXPECT_FALSE(parse("SZ,C,001"));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Response error >>>")), 1);

    // A span result of "0" is stored, but "00" leaves spanResult empty.
    EXPECT_TRUE(parse("S1,W,0"));
    EXPECT_EQ(s.link.spanResult(), QStringLiteral("0"));
    EXPECT_TRUE(parse("S1,W,00"));
    EXPECT_EQ(s.link.spanResult(), QString());
}

TEST_F(ReplyParser, GasDefinition)
{
    // Each gas field is 25 characters: "CH4", eight blanks, "100.0", two blanks and "0.1%LEL" make
    // up 3 + 8 + 5 + 2 + 7. Star fields stand for gases with no definition.
    const QByteArray stars(25, '*');
    EXPECT_TRUE(parse("GJ,R,CH4        100.0  0.1%LEL," + stars + ',' + stars + ',' + stars + ',' + stars));
    EXPECT_EQ(rec.GasName(0), QStringLiteral("CH4"));
    EXPECT_TRUE(rec.GasEnabled(0));
    EXPECT_EQ(rec.Change_GasEnable(0), 0);

    // Two fields instead of five make the reply a Format error.
    EXPECT_FALSE(parse("GJ,R," + stars + ',' + stars));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Format error >>>")), 1);
}

TEST_F(ReplyParser, LiveReadingsSkipFieldsThatAreNoNumberAndReportAllFive)
{
    // The 9.0 preset shows that a field which is not a number leaves the stored limit as it was.
    for (int i = 0; i < 5; ++i)
        rec.setLimitValue(i, 9.0f);
    std::vector<float> reported;
    // GasReadings reports all five values, including the kept 9.0 for the skipped "ERR" field.
    QObject::connect(&s.link, &uclTnif::GasReadings, [&](float &a, float &b, float &c, float &d, float &e) {
        reported = {a, b, c, d, e};
    });
    EXPECT_TRUE(parse("DN,R,1.0,2.0,ERR,4.0,5.0"));
    EXPECT_EQ(reported, (std::vector<float>{1.0f, 2.0f, 9.0f, 4.0f, 5.0f}));
}

TEST_F(ReplyParser, ConnectReplyRaisesOnConnectOnlyOnTheWayIntoConnected)
{
    int connects = 0;
    bool loggedBeforeHandler = true;
    // The handler runs with Connected() already true, and before the "StartUp Connect Sequence
    // Finished" line is logged.
    QObject::connect(&s.link, &uclTnif::InstrumentConnected, [&] {
        ++connects;
        EXPECT_TRUE(s.link.Connected());
        loggedBeforeHandler = s.logCount(QStringLiteral("StartUp Connect Sequence Finished")) > 0;
    });
    // The CR in the reply text shows up as a comma in ConnectReplyText.
    EXPECT_TRUE(parse(QByteArray("RC,R,VQ-3500") + CR + "V1"));
    EXPECT_EQ(connects, 1);
    EXPECT_FALSE(loggedBeforeHandler);
    EXPECT_EQ(s.logCount(QStringLiteral("---StartUp Connect Sequence Finished---")), 1);
    EXPECT_EQ(s.link.ConnectReplyText(), QStringLiteral("VQ-3500,V1"));

    // A second connect reply while connected only replaces the text and raises no second
    // InstrumentConnected.
    EXPECT_TRUE(parse("RC,R,VQ-3500 B"));
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(s.link.ConnectReplyText(), QStringLiteral("VQ-3500 B"));
}

TEST_F(ReplyParser, DumpLinesFillPagesOfSixteen)
{
    QStringList messages;
    QObject::connect(&s.link, &uclTnif::DumpProgress, [&](const QString &m) { messages << m; });
    // 80 hex digits: two whole lines and one padded with "F" at 256, 272 and 288.
    EXPECT_TRUE(parse("EF,R,00,3,00," + QByteArray(80, '4')));
    // Three lines are not yet sixteen, so no progress is reported. In these tests page p starts at
    // (p − 1) × 128: page 3 at 256, page 5 at 512.
    EXPECT_TRUE(messages.isEmpty());
    // Thirteen more lines complete the page; its last line is at 512 + 12 x 16.
    EXPECT_TRUE(parse("EF,R,00,5,00," + QByteArray(13 * 32, 'A')));
    // Sixteen lines run from 0x100 = 256 to 704 + 15 = 719 = 0x2CF, the last byte of the line at
    // 704.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Get Dump 000100-0002CF")});
    // A reply whose page number is no number adds nothing and is still good.
    EXPECT_TRUE(parse("EF,R,00,X,00,41"));
}

// Page numbers whose line addresses would not fit 32 bits are refused whole: the page collected next
// starts from nothing.
TEST_F(ReplyParser, DumpPagesBeyondTheAddressRangeAreRefused)
{
    QStringList messages;
    QObject::connect(&s.link, &uclTnif::DumpProgress, [&](const QString &m) { messages << m; });
    // Page 16,777,216 starts at 7FFFFF80: its ninth line would lie at 2^31.
    EXPECT_TRUE(parse("EF,R,00,16777216,00," + QByteArray(9 * 32, 'A')));
    // None of these pages is in range: too high, negative, or wrapping below zero. Each reply is
    // still good but adds no lines.
    EXPECT_TRUE(parse("EF,R,00,16777217,00," + QByteArray(32, 'A')));
    EXPECT_TRUE(parse("EF,R,00,2147483647,00," + QByteArray(32, 'A')));
    EXPECT_TRUE(parse("EF,R,00,-1,00," + QByteArray(32, 'A')));
    EXPECT_TRUE(parse("EF,R,00,-16777300,00," + QByteArray(32, 'A')));
    // The last whole page of the range: its sixteen lines end at the highest 32-bit address.
    EXPECT_TRUE(parse("EF,R,00,16777215,00," + QByteArray(16 * 32, 'A')));
    // There is only one message, so the nine lines of page 16777216 were not counted. Added to
    // page 16777215's sixteen lines, they would have made the first full page of collected lines
    // cover other addresses.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Get Dump 7FFFFF00-7FFFFFFF")});
}

// A frame of full length that is mostly control characters (line noise) has no room for the counter
// and the checksum digits around its text.
class NoisyFrame : public ReplyParser, public ::testing::WithParamInterface<QByteArray>
{
};

TEST_P(NoisyFrame, IsAFormatError)
{
    QByteArray frame = GetParam();
    // Each frame is at least the minimum length, so the Format error comes from its content and
    // not from its size.
    ASSERT_GE(frame.size(), uclTnif::MinimumReplyLength);
    EXPECT_FALSE(s.link.ParseReply(frame));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Format error >>>")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ReplyParser, NoisyFrame,
    ::testing::Values(QByteArray("\x02" "0001" "\x01\x01\x01\x01\x01\x01\x01\x01\x01" "\x04"),
                      QByteArray("\x02" "0001" "\x01\x01\x01\x01\x01\x06\x01\x03\x01" "\x17"),
                      QByteArray("\x02" "0001X" "\x1a\x1a\x1a\x1a\x1a\x1a\x1a\x1a\x1a\x1a" "\x04"),
                      QByteArray("\x02\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01" "\x17"),
                      QByteArray("\x80\x81\x82\xff\xfe\x90\x91\x92\x93\x94\x95\x96" "AB" "\x04")),
    [](const ::testing::TestParamInfo<QByteArray> &info) {
        // Each case is named from the hex dump of its frame, so a failing case can be told apart
        // from the others.
        return CaseNames::Of(QStringLiteral("frame %1").arg(QString::fromLatin1(info.param.toHex())));
    });

TEST(DumpListLine, FormatsBytesAndCharacters)
{
    // The 32 hex digits give 16 bytes in two groups of eight, with an extra blank between them.
    // The character column shows 41 42 43 as "ABC" and every 00 or FF as a dot.
    EXPECT_EQ(uclTnif::FormatDumpLine(QStringLiteral("41424300FFFFFFFFFFFFFFFFFFFFFFFF")),
              QStringLiteral("41 42 43 00 FF FF FF FF  FF FF FF FF FF FF FF FF   ABC............."));
}
