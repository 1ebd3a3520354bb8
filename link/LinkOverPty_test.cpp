// The link with its real serial transport (QSerialPort) on a pseudo-terminal served by the simulated
// instrument, with the real 100 ms protocol timer.

#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SimInstrument.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Fixture: points Globals::WorkFolder at a temporary folder, opens a pseudo-terminal with the
// simulated instrument on its master side, and opens the link on the slave path. TearDown closes
// the port and restores the folder.
class LinkOverPty : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The old folder is saved because Globals is shared by every test and TearDown puts it
        // back.
        savedWorkFolder = Globals::WorkFolder;
        Globals::WorkFolder = folder.path();
        ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
        sim.attach(&pty);
        // 0x80000 bytes is 1024 blocks of 512, all erased; block 5 gets the bytes 0 to 255 twice,
        // so a block read can be told from erased memory.
        QByteArray memory(0x80000, char(0xFF));
        for (int i = 0; i < 512; ++i)
            memory[5 * 512 + i] = char(i & 0xFF);
        sim.setMemory(memory);
        sim.powerOn();

        // The link stores parsed replies in rec, which the SerialNo check after "IN,R," relies on.
        LinkAccessForTests::Lend(link, &rec);
        link.setRetry(3);
        link.setTimeout(3);
        link.setCommPort(pty.slavePath());
        link.setRTSEnable(true);
        link.setDTREnable(true);
        link.setHandshaking(2);
        link.setSettings(QStringLiteral("921600,n,8,1"));
        link.setPortOpen(true);
        ASSERT_TRUE(link.PortOpen());
    }
    void TearDown() override
    {
        link.setPortOpen(false);
        Globals::WorkFolder = savedWorkFolder;
    }
    // Waits for the condition for at most `ms` of real time.
    bool waitFor(const std::function<bool()> &condition, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        // The deadline is part of the predicate so the wait ends even if the condition never comes
        // true; the condition is asked again afterwards, so a timeout returns false.
        link.WaitWhile([&] { return !condition() && !deadline.hasExpired(); });
        return condition();
    }

    QTemporaryDir folder;
    QString savedWorkFolder;
    PtyPort pty;
    SimInstrument sim;
    uclTnif link;
    clsInstrument rec;
};
} // namespace

TEST_F(LinkOverPty, ConnectsReadsAndReceivesABlock)
{
    // A pseudo-terminal has no modem lines: they count as on, so probing starts by itself.
    ASSERT_TRUE(waitFor([&] { return link.Connected(); }));
    EXPECT_EQ(link.ConnectReplyText(), sim.connectText);

    EXPECT_EQ(link.SendAndWait("IN,R,", LinkStatus::ReadWait), LinkStatus::Done);
    EXPECT_EQ(rec.SerialNo(), sim.serialNo);

    const QString image = folder.filePath(QStringLiteral("VQ3500.DAT"));
    QFile blank(image);
    ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
    blank.write(QByteArray(0x80000, char(0xFF)));
    blank.close();
    link.setBinDumpPath(image);
    link.PrepareBlock(5);
    link.setStatus(LinkStatus::BlockWait);
    // PrepareBlock and BlockWait come before the request so the reply is taken as block 5; the
    // block number goes out as four hex digits.
    ASSERT_TRUE(LinkAccessForTests::DataSend(link, uclTnif::BuildFrame("EP,R,0005", uclTnif::EOT), true));
    // Cancel ends the wait too, so a block the link gives up on fails the next check instead of
    // running to the deadline.
    ASSERT_TRUE(waitFor([&] { return link.Status() != LinkStatus::BlockWait || link.Cancel(); }));
    EXPECT_EQ(link.Status(), LinkStatus::Done);
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Block 5 starts at 5 * 512 = 2560 in both the image and the simulated memory.
    EXPECT_EQ(file.readAll().mid(5 * 512, 512), sim.memory().mid(5 * 512, 512));
}

TEST_F(LinkOverPty, RepliesInPiecesAndBadFramesAreSurvived)
{
    ASSERT_TRUE(waitFor([&] { return link.Connected(); }));
    sim.clearLog();
    sim.injectFault(SimInstrument::Fault::SplitReply, "XS,R,0003");
    EXPECT_EQ(link.SendAndWait("XS,R,0003", LinkStatus::ReadWait), LinkStatus::Done);
    EXPECT_EQ(rec.StationList(3).trimmed(), sim.stations[3]);
    // One request only: a reply that arrives in pieces is joined, not asked for again.
    EXPECT_EQ(sim.requests().count("XS,R,0003"), 1);

    sim.injectFault(SimInstrument::Fault::ShortFrame, "VP,R,");
    EXPECT_EQ(link.SendAndWait("VP,R,", LinkStatus::ReadWait), LinkStatus::Done);
    EXPECT_EQ(rec.RomNumber(), sim.romNumber);
    // A short frame is discarded and the command is sent a second time.
    EXPECT_EQ(sim.requests().count("VP,R,"), 2);
}
