// The link against the simulated instrument on an in-memory line: connecting, every read reply,
// writes, and every injected fault, with the protocol timer running by itself so that time-outs pass
// without real time.

#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/LoggerClearPassForTests.h"
#include "testsupport/SimLink.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
using Fault = SimInstrument::Fault;

// Fixture around a SimLink, which holds the link, the simulated instrument, its clock and a
// temporary folder. SetUp connects first and only then clears the instrument's request log and
// lets the clock run, so each test's request counts hold only its own commands.
class LinkWithSim : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        LinkAccessForTests::Lend(s.link, &rec);
        // Connected before connectInstrument so the first connection is counted; tests expect
        // exactly one after SetUp.
        QObject::connect(&s.link, &uclTnif::InstrumentConnected, [this] { ++connects; });
        ASSERT_TRUE(s.connectInstrument());
        s.sim.clearLog();
        s.clock->setRunning(true);
    }
    // The clock is stopped so no time-out fires while the fixture is torn down.
    void TearDown() override { s.clock->setRunning(false); }

    // Sends one command and returns the status the wait ended in; reads wait in ReadWait, writes
    // are passed WriteWait.
    qint32 exchange(const QByteArray &command, qint32 status = LinkStatus::ReadWait)
    {
        return s.link.SendAndWait(command, status);
    }
    // Requests one memory block into `image` and waits for it, a failure or a cancel.
    qint32 readBlock(int block, const QString &image)
    {
        s.link.setBinDumpPath(image);
        s.link.setCancel(false);
        s.link.PrepareBlock(block);
        s.link.setStatus(LinkStatus::BlockWait);
        LinkAccessForTests::DataSend(
            s.link,
            uclTnif::BuildFrame("EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0'),
                                uclTnif::EOT),
            true);
        // The wait ends on any status other than BlockWait or on a cancel; a lost block is left to
        // the link's time-out to resolve.
        s.link.WaitWhile([&] { return s.link.Status() == LinkStatus::BlockWait && !s.link.Cancel(); });
        return s.link.Status();
    }
    // The QFile closes when it leaves scope, so all 0x80000 erased bytes are on disk before the
    // link writes blocks into the path.
    QString blankImage()
    {
        const QString path = s.folder.filePath(QStringLiteral("VQ3500.DAT"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(0x80000, char(0xFF)));
        return path;
    }
    static QByteArray patternImage()
    {
        QByteArray image(0x80000, char(0xFF));
        // Only the first 64 blocks get the pattern; the term i / 512 shifts it per block so no two
        // blocks match. Example: i = 513 gives 6669 + 1 = 6670, and 6670 & 0xFF = 14.
        for (int i = 0; i < 64 * 512; ++i)
            image[i] = char((i * 13 + i / 512) & 0xFF);
        return image;
    }

    SimLink s;
    clsInstrument rec;
    int connects = 0;
};
} // namespace

TEST_F(LinkWithSim, ConnectsOnceAndKeepsTheConnectText)
{
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(s.link.Connected());
    EXPECT_EQ(s.link.ConnectReplyText(), s.sim.connectText);
    EXPECT_EQ(s.logCount(QStringLiteral("---StartUp Connect Sequence Finished---")), 1);
}

TEST_F(LinkWithSim, EveryReadCommandIsAnsweredAndStored)
{
    s.sim.stations[127] = QStringLiteral("LAST ONE");
    // "0258" in hex is 600, the Intervals value checked below.
    s.sim.settings["XP"] = QStringLiteral("0258");
    // Every change flag is set first, so the zero checks at the end show that storing the read
    // replies reset them.
    rec.SetChangeFlags(-1);
    int sent = 0;
    for (const QByteArray &command : uclTnif::ReadCommandTable()) {
        // Empty table entries are skipped; the 148 non-empty commands each reach the instrument
        // exactly once.
        if (command.isEmpty())
            continue;
        ++sent;
        ASSERT_EQ(exchange(command), LinkStatus::Done) << command.constData();
    }
    EXPECT_EQ(sent, 148);
    EXPECT_EQ(s.sim.requests().size(), 148);
    EXPECT_EQ(rec.RomNumber(), s.sim.romNumber);
    EXPECT_EQ(rec.SUM(), s.sim.checkSum);
    EXPECT_EQ(rec.SerialNo(), s.sim.serialNo);
    EXPECT_EQ(rec.UserID(), s.sim.userId);
    EXPECT_EQ(rec.StationID(), s.sim.stationId);
    EXPECT_EQ(rec.Intervals(), 600);
    EXPECT_EQ(rec.CalLimit(), 30);
    EXPECT_EQ(rec.FlowLevel(), 50);
    EXPECT_EQ(rec.AnalogValue(7), 0x800);
    EXPECT_EQ(rec.StationList(0), s.sim.stations[0].leftJustified(16));
    // Station names are stored padded with spaces to 16 characters.
    EXPECT_EQ(rec.StationList(127), QStringLiteral("LAST ONE        "));
    EXPECT_EQ(rec.Change_StationList(127), 0);
    EXPECT_EQ(rec.Change_Interval(), 0);
    // The offset is in days; times 86400 gives seconds, allowed to differ by 2.
    EXPECT_NEAR(rec.SysDateOffset().value() * 86400, 0, 2);
}

TEST_F(LinkWithSim, LatestCalibrationAndWrites)
{
    ASSERT_EQ(exchange("SO,R,"), LinkStatus::Done);
    EXPECT_FLOAT_EQ(rec.CalibBefore(0), 20.5f);

    rec.setUserID(QStringLiteral("NEW USER"));
    // The user ID goes out padded to 16 characters; the simulated instrument keeps it without the
    // padding.
    ASSERT_EQ(exchange("XZ,W,NEW USER        ", LinkStatus::WriteWait), LinkStatus::Done);
    EXPECT_EQ(s.sim.userId, QStringLiteral("NEW USER"));
    // The first six digits of the written time are the yyMMdd part compared on the simulated
    // clock.
    ASSERT_EQ(exchange("HC,W,240305140709", LinkStatus::WriteWait), LinkStatus::Done);
    EXPECT_EQ(s.sim.clock().toString(QStringLiteral("yyMMdd")), QStringLiteral("240305"));
    ASSERT_EQ(exchange("DW,W,", LinkStatus::WriteWait), LinkStatus::Done);
}

TEST_F(LinkWithSim, ClearIsPolledUntilFinished)
{
    s.sim.setMemory(patternImage());
    // With two polls pending, the link sends the erase and then polls three times: twice not
    // finished, the third time finished.
    s.sim.clearPolls = 2;
    ASSERT_TRUE(s.link.BodyDataClear(LoggerClearPassForTests::Make()));
    EXPECT_EQ(s.sim.requests(), QList<QByteArray>({"XC,W,", "XC,C,", "XC,C,", "XC,C,"}));
    EXPECT_TRUE(s.link.operationCompleted());
    // A finished clear leaves the whole simulated memory erased.
    EXPECT_EQ(s.sim.memory(), QByteArray(0x80000, char(0xFF)));
}

TEST_F(LinkWithSim, AClearTheInstrumentDoesNotAcceptIsNotSentAgain)
{
    s.sim.setMemory(patternImage());
    // The instrument answers the erase with SUB instead of ACK; the link must not retry it, so one
    // request and a Failed status follow.
    s.sim.injectFault(Fault::SubForAck, "XC,W,");
    EXPECT_FALSE(s.link.BodyDataClear(LoggerClearPassForTests::Make()));
    EXPECT_EQ(s.sim.requests(), QList<QByteArray>({"XC,W,"}));
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
}

// The erase and its poll go out only inside a clear made with the gate's pass: every public way of
// sending refuses them, and the instrument's logger keeps its memory.
namespace
{
// The three public ways a command can be sent, each tried with the erase and poll commands.
enum class Road { DataSend, SendAndWait, GetInstPart };
struct EraseCase {
    const char *name;
    Road road;
    QByteArray command;
};
class EraseOutsideTheClear : public LinkWithSim, public ::testing::WithParamInterface<EraseCase>
{
};
} // namespace

// Outside a clear, each road must refuse the command: nothing is sent, the memory keeps its
// pattern, one "Refused" line is logged with the frame's start, and a later read still works.
TEST_P(EraseOutsideTheClear, IsRefusedAndNothingReachesTheInstrument)
{
    const EraseCase &c = GetParam();
    s.sim.setMemory(patternImage());
    s.sim.clearPolls = 0;
    switch (c.road) {
    case Road::DataSend:
        EXPECT_FALSE(
            LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame(c.command, uclTnif::EOT), true));
        // DataSend does not wait for a reply, so settle runs before the request log is checked.
        SimLink::settle();
        break;
    case Road::SendAndWait:
        EXPECT_EQ(s.link.SendAndWait(c.command, LinkStatus::WriteWait), LinkStatus::Failed);
        break;
    case Road::GetInstPart:
        EXPECT_FALSE(s.link.GetInstPart(c.command, &rec));
        break;
    }
    EXPECT_TRUE(s.sim.requests().isEmpty());
    EXPECT_EQ(s.sim.memory(), patternImage());
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Refused: [STX]0001%1").arg(QString::fromLatin1(c.command))), 1);
    EXPECT_EQ(exchange("VP,R,"), LinkStatus::Done) << "the link goes on working";
}

// Each case's name becomes the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Roads, EraseOutsideTheClear,
    ::testing::Values(EraseCase{"DataSendLoggerErase", Road::DataSend, "XC,W,"},
                      EraseCase{"DataSendPowerEventsErase", Road::DataSend, "XY,W,"},
                      EraseCase{"DataSendLoggerPoll", Road::DataSend, "XC,C,"},
                      EraseCase{"DataSendPowerEventsPoll", Road::DataSend, "XY,C,"},
                      EraseCase{"SendAndWaitLoggerErase", Road::SendAndWait, "XC,W,"},
                      EraseCase{"SendAndWaitPowerEventsErase", Road::SendAndWait, "XY,W,"},
                      EraseCase{"SendAndWaitLoggerPoll", Road::SendAndWait, "XC,C,"},
                      EraseCase{"GetInstPartLoggerErase", Road::GetInstPart, "XC,W,"},
                      EraseCase{"GetInstPartPowerEventsErase", Road::GetInstPart, "XY,W,"},
                      EraseCase{"GetInstPartPowerEventsPoll", Road::GetInstPart, "XY,C,"}),
    [](const ::testing::TestParamInfo<EraseCase> &info) { return std::string(info.param.name); });

namespace
{
// count is how many times the fault is applied, param its parameter, expected the status the
// exchange must end in.
struct FaultCase {
    const char *name;
    QByteArray command;
    qint32 waitStatus;
    Fault fault;
    int count;
    int param;
    qint32 expected;
    int requests; // how often the command reached the instrument
};
} // namespace

TEST_F(LinkWithSim, SurvivesEveryFaultInAReply)
{
    // Examples: one lost request is resent and done after 2 requests; lost four times, it fails
    // after 4. A split reply or two frames at once need 1 request. A line error fails at once,
    // after 1 request.
    const FaultCase cases[] = {
        {"lost request", "IN,R,", LinkStatus::ReadWait, Fault::NoReply, 1, 0, LinkStatus::Done, 2},
        {"instrument gone", "IN,R,", LinkStatus::ReadWait, Fault::NoReply, 4, 0, LinkStatus::Failed, 4},
        {"short frame", "IN,R,", LinkStatus::ReadWait, Fault::ShortFrame, 1, 0, LinkStatus::Done, 2},
        {"always short", "IN,R,", LinkStatus::ReadWait, Fault::ShortFrame, 4, 0, LinkStatus::Failed, 4},
        {"wrong echo", "IN,R,", LinkStatus::ReadWait, Fault::WrongEcho, 1, 0, LinkStatus::Done, 2},
        {"SUB for ACK", "DW,W,", LinkStatus::WriteWait, Fault::SubForAck, 1, 0, LinkStatus::Done, 2},
        {"split after a CR", "XS,R,0005", LinkStatus::ReadWait, Fault::SplitReply, 1, 0, LinkStatus::Done, 1},
        {"split in the echo", "IN,R,", LinkStatus::ReadWait, Fault::SplitReply, 1, 8, LinkStatus::Done, 1},
        {"two frames at once", "IN,R,", LinkStatus::ReadWait, Fault::TwoFrames, 1, 0, LinkStatus::Done, 1},
        {"late reply", "IN,R,", LinkStatus::ReadWait, Fault::LateBytes, 1, 0, LinkStatus::Done, 2},
        {"send buffer full", "IN,R,", LinkStatus::ReadWait, Fault::LineError, 1, 1010, LinkStatus::Failed, 1},
        {"device control error", "IN,R,", LinkStatus::ReadWait, Fault::LineError, 1, 1011, LinkStatus::Failed,
         1},
        {"parity error", "IN,R,", LinkStatus::ReadWait, Fault::LineError, 1, 1009, LinkStatus::Failed, 1},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        s.sim.clearLog();
        s.sim.clearFaults();
        // Stored data is cleared so the serial-number and station checks below only pass if this
        // case's reply was stored.
        rec.ClearDatas();
        s.sim.injectFault(c.fault, c.command, c.count, c.param);
        EXPECT_EQ(exchange(c.command, c.waitStatus), c.expected);
        EXPECT_EQ(s.sim.requests().count(c.command), c.requests);
        if (c.expected == LinkStatus::Done && c.command == "IN,R,") {
            EXPECT_EQ(rec.SerialNo(), s.sim.serialNo);
        }
        if (c.expected == LinkStatus::Done && c.command.startsWith("XS,R,")) {
            EXPECT_EQ(rec.StationList(5).trimmed(), s.sim.stations[5]);
        }
        // The link goes on working afterwards; a reply that came late is used up here.
        s.sim.clearFaults();
        EXPECT_EQ(exchange("VP,R,"), LinkStatus::Done);
        // settle after the read lets any late reply arrive here and not in the next case.
        SimLink::settle();
    }
}

TEST_F(LinkWithSim, SurvivesEveryFaultInAMemoryBlock)
{
    const QByteArray memory = patternImage();
    s.sim.setMemory(memory);
    const QString image = blankImage();

    struct BlockCase {
        const char *name;
        Fault fault;
        int param;
        bool arrives;
    } cases[] = {
        {"in two pieces", Fault::BlockInPieces, 300, true}, {"in many pieces", Fault::BlockInPieces, 7, true},
        {"twice at once", Fault::TwoFrames, 0, true},       {"withheld", Fault::WithheldBlock, 0, false},
        {"request lost", Fault::NoReply, 0, false},
    };
    // Each case uses the next block, 1 to 5, so a block stored by an earlier case cannot make a
    // later one pass.
    int block = 1;
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.name);
        // BinaryRetry is reset per case; afterwards it stays false when the block arrived and is
        // true when it did not.
        s.link.setBinaryRetry(false);
        s.sim.injectFault(c.fault, "EP,R,", 1, c.param);
        const qint32 status = readBlock(block, image);
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // The image keeps its full size: a block is written in place, never appended.
        EXPECT_EQ(stored.size(), 0x80000);
        if (c.arrives) {
            EXPECT_EQ(status, LinkStatus::Done);
            EXPECT_EQ(stored.mid(block * 512, 512), memory.mid(block * 512, 512));
            EXPECT_FALSE(s.link.BinaryRetry());
        } else {
            EXPECT_TRUE(s.link.BinaryRetry());
            EXPECT_TRUE(s.link.Cancel());
            EXPECT_EQ(stored.mid(block * 512, 512), QByteArray(512, char(0xFF)));
        }
        // The neighbouring block stays erased, so a block sent twice or in pieces never spills
        // past its 512 bytes.
        EXPECT_EQ(stored.mid((block + 1) * 512, 512), QByteArray(512, char(0xFF)));
        // Bytes that arrive while cancelled go nowhere; the next request starts clean.
        s.link.setCancel(false);
        ASSERT_EQ(exchange("VP,R,"), LinkStatus::Done) << s.logLines().join("\n").toStdString();
        ++block;
    }
}

TEST_F(LinkWithSim, AnInstrumentSwitchedOffDuringAReadEndsTheWait)
{
    // As the main window does: a departure fails whatever waits.
    QObject::connect(&s.link, &uclTnif::InstrumentDisconnected, [this] { s.link.setStatus(LinkStatus::Failed); });
    // The instrument switches off as soon as it receives "IN,R,", so the reply never comes and the
    // disconnect must end the wait.
    QObject::connect(&s.sim, &SimInstrument::requestReceived, &s.sim, [this](const QByteArray &c) {
        if (c == "IN,R,")
            s.sim.powerOff();
    });
    EXPECT_EQ(exchange("IN,R,"), LinkStatus::Failed);
    EXPECT_EQ(s.link.linkState(), LinkState::Off);
}

TEST_F(LinkWithSim, PowerOffDropsTheLinesAfterItsAcknowledgement)
{
    int disconnects = 0;
    QObject::connect(&s.link, &uclTnif::InstrumentDisconnected, [&] { ++disconnects; });
    // The power-off write is acknowledged first and only then do the lines drop, so the exchange
    // ends Done and one disconnect follows.
    EXPECT_EQ(exchange("RO,W,", LinkStatus::WriteWait), LinkStatus::Done);
    SimLink::settle();
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(s.sim.powered());
    // Switched on again, it is found again.
    s.sim.powerOn();
    // The free-running clock is stopped before runUntil, as the infrared test does while waiting
    // for its connection.
    s.clock->setRunning(false);
    EXPECT_TRUE(s.runUntil([&] { return s.link.Connected(); }, 30));
    EXPECT_EQ(connects, 2);
}

// Uses its own SimLink with an in-memory infrared line and a second simulated instrument on it,
// with serial communication turned off.
TEST(LinkWithSimInfrared, ConnectsAndReceivesABlockOverTheInfraredControl)
{
    SimLink s;
    auto *irLine = new MemoryTransport;
    s.link.setInfraredTransport(irLine, true);
    s.link.setSerialComm(false);
    SimInstrument sim;
    sim.attach(irLine);
    QByteArray memory(0x80000, char(0xFF));
    // Block 2 is filled with 'k' so it differs from the erased rest; it lies at bytes 1024 to
    // 1535.
    memory.replace(2 * 512, 512, QByteArray(512, 'k'));
    sim.setMemory(memory);
    sim.powerOn();
    s.link.setPortOpen(true);
    SimLink::settle();
    ASSERT_TRUE(s.runUntil([&] { return s.link.Connected(); }, 30));

    const QString image = s.folder.filePath(QStringLiteral("ir.DAT"));
    LinkAccessForTests::Infrared(s.link).setImagePath(image);
    // The image is created at the full memory size before the block is asked for, so the block can
    // be written at its offset.
    ASSERT_TRUE(LinkAccessForTests::Infrared(s.link).CreateImage(0x80000));
    s.link.PrepareBlock(2);
    s.link.setStatus(LinkStatus::BlockWait);
    LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame("EP,R,0002", uclTnif::EOT), true);
    // The clock runs only during the block wait, so the block's time-outs can pass without real
    // time.
    s.clock->setRunning(true);
    s.link.WaitWhile([&] { return s.link.Status() == LinkStatus::BlockWait && !s.link.Cancel(); });
    s.clock->setRunning(false);
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().mid(1024, 512), QByteArray(512, 'k'));
}
