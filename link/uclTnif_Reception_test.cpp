/*
 * Tests how the link takes in bytes from the line: cutting frames, discarding unasked replies,
 * resending on a bad reply, answering multi-frame pieces, cancelling, writing dump blocks into an
 * image file, reacting to line errors and modem lines, and receiving over infrared. The Reception
 * fixture lends a clsInstrument record to the link so parsed answers can be read back, and opens
 * the port. Its request() puts the link into a waiting status and clears the line's writes, so
 * later writes hold only resends, ACKs or NAKs. Its arrive() delivers bytes and settles events so
 * reception has finished before the checks.
 */
#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/SimLink.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{
// Used to put a CR inside the data, which shows that a frame is cut only at its terminator and not
// at a CR.
constexpr char FrameCR = uclTnif::CR;

// The terminator defaults to EOT, which ends a reply; the multi-frame tests pass ETB for pieces
// that more pieces follow.
QByteArray replyFrame(const QByteArray &text, char terminator = uclTnif::EOT)
{
    return uclTnif::BuildFrame(text, terminator);
}

// A link on an in-memory line whose other end is driven by the test (no simulated instrument).
class Reception : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The record is lent before the port opens, so every test starts with the record's
        // placeholder values, such as runs of dashes.
        LinkAccessForTests::Lend(s.link, &rec);
        s.link.setPortOpen(true);
        // Runs pending events so the effects of opening are over before a test sends anything.
        SimLink::settle();
    }

    // Sends a request as an operation would and clears what the line saw so far.
    void request(const QByteArray &text, qint32 status)
    {
        s.link.setStatus(status);
        // A failed ASSERT here returns only from request(), not from the calling test.
        ASSERT_TRUE(LinkAccessForTests::DataSend(s.link, replyFrame(text), true));
        // Clearing here means writes() later shows only what reception itself sent back.
        s.line->clearWrites();
    }
    void arrive(const QByteArray &bytes)
    {
        s.line->deliver(bytes);
        SimLink::settle();
    }

    SimLink s;
    clsInstrument rec;
};
} // namespace

// Only the first frame answers the waiting IN request; the second is still cut and logged, then
// discarded, and the line counts as out of step.
TEST_F(Reception, TwoFramesInOneArrivalAreBothCutAndLoggedButOnlyTheAnswerIsTaken)
{
    request("IN,R,", LinkStatus::ReadWait);
    arrive(replyFrame("IN,R,SERIAL-1") + replyFrame("XZ,R,USER-1"));
    EXPECT_EQ(rec.SerialNo(), QStringLiteral("SERIAL-1"));
    // The user ID keeps its 16-dash placeholder because the XZ frame is never stored.
    EXPECT_EQ(rec.UserID(), QStringLiteral("----------------")) << "no request waited for the second";
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
    const QStringList lines = s.logLines().filter(QStringLiteral(" R : "));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("IN,R,SERIAL-1")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("XZ,R,USER-1")));
    EXPECT_EQ(s.logCount(QStringLiteral("<<< Discarded: no request waits for it >>>")), 1);
    EXPECT_TRUE(s.link.ReplyReceived());
    EXPECT_TRUE(s.link.LineOutOfStep());
}

TEST_F(Reception, AFrameInPiecesIsCutWhenItsEndArrives)
{
    // Split anywhere, also right after a CR inside the data: the reply waits for its end, nothing is
    // resent and nothing is lost.
    const QByteArray frame = replyFrame(QByteArray("XS,R,0005") + FrameCR + "NORTH GATE");
    // The three cut points fall inside the header, just after the CR in the data, and before the
    // final byte, so the terminator arrives alone.
    for (const int at : {3, int(frame.indexOf(FrameCR)) + 1, int(frame.size()) - 1}) {
        SCOPED_TRACE(at);
        // Resetting the entry each round keeps a value stored in an earlier round from passing
        // this one.
        rec.setStationList(5, QStringLiteral("old"));
        request("XS,R,0005", LinkStatus::ReadWait);
        arrive(frame.left(at));
        EXPECT_EQ(s.link.Status(), LinkStatus::ReadWait);
        // Partial bytes stay in the receive buffer while the status keeps waiting.
        EXPECT_EQ(s.link.receiveBuffer(), frame.left(at));
        arrive(frame.mid(at));
        EXPECT_EQ(s.link.Status(), LinkStatus::Done);
        EXPECT_EQ(rec.StationList(5), QStringLiteral("NORTH GATE"));
        // An incomplete reply is waited out, not resent.
        EXPECT_TRUE(s.line->writes().isEmpty());
        EXPECT_TRUE(s.link.receiveBuffer().isEmpty());
    }
}

TEST_F(Reception, ABadFrameMakesARequestGoAgainUntilTheRetriesAreUsed)
{
    request("IN,R,", LinkStatus::ReadWait);
    const QByteArray sent = s.link.lastFrame();
    for (int resend = 1; resend <= 3; ++resend) {
        // Each bad reply leads to one resend of exactly the sent frame, and the retry counter
        // counts the resends, from 1 to 3.
        arrive(replyFrame("IN,R,") + ""); // 14 characters: bad
        ASSERT_EQ(s.line->writes().size(), resend);
        EXPECT_EQ(s.line->writes().back(), sent);
        EXPECT_EQ(s.link.retryCounter(), resend);
        EXPECT_EQ(s.link.Status(), LinkStatus::ReadWait);
    }
    // With the three retries used, a fourth bad reply fails the exchange and adds no fourth write.
    arrive(replyFrame("IN,R,"));
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
    EXPECT_EQ(s.line->writes().size(), 3);
}

TEST_F(Reception, CommandsThatStartAnOperationAreNeverResent)
{
    // (The logger erase, also never resent, goes out only inside a clear: see the link's clear tests.)
    for (const QByteArray command : {"UX,W,", "SZ,W,1111", "S1,W,1111"}) {
        SCOPED_TRACE(command.constData());
        request(command, LinkStatus::WriteWait);
        // left(5) keeps only the header, for example "SZ,W,", so the reply is too short.
        const QByteArray tooShort = replyFrame(command.left(5)); // 14 characters: bad
        for (int i = 0; i < 3; ++i)
            arrive(tooShort);
        EXPECT_EQ(s.link.Status(), LinkStatus::WriteWait);
        arrive(tooShort);
        EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
        EXPECT_TRUE(s.line->writes().isEmpty());
    }
}

TEST_F(Reception, MultiFrameRepliesAreAnsweredFrameByFrame)
{
    request("EF,R,", LinkStatus::MultiFrame);
    // The acknowledgement of a piece repeats the header with ACK after it and ends with ETB; a NAK
    // has the same form.
    const QByteArray ack = replyFrame(QByteArray("EF,R,") + uclTnif::ACK, uclTnif::ETB);
    const QByteArray nak = replyFrame(QByteArray("EF,R,") + uclTnif::NAK, uclTnif::ETB);

    // An ETB piece that is well formed is answered with ACK, and the exchange stays in MultiFrame.
    arrive(replyFrame("EF,R,00,1,00,41424344", uclTnif::ETB));
    ASSERT_EQ(s.line->writes().size(), 1);
    EXPECT_EQ(s.line->writes()[0], ack);
    EXPECT_EQ(s.link.Status(), LinkStatus::MultiFrame);

    // A bad piece is answered with NAK rather than a resend of the request.
    arrive(replyFrame("EF,R,", uclTnif::ETB)); // bad: too short
    ASSERT_EQ(s.line->writes().size(), 2);
    EXPECT_EQ(s.line->writes()[1], nak);

    // A piece that ends with EOT completes the exchange.
    arrive(replyFrame("EF,R,00,2,00,41424344"));
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
}

TEST_F(Reception, DataWhileCancelledEndsInStatus8AndStoresNothing)
{
    request("IN,R,", LinkStatus::ReadWait);
    // Cancelling after the request is sent makes the next arrival end the exchange without parsing
    // it.
    s.link.setCancel(true);
    arrive(replyFrame("IN,R,SERIAL-1"));
    EXPECT_EQ(s.link.Status(), LinkStatus::Cancelled);
    EXPECT_TRUE(s.link.receiveBuffer().isEmpty());
    // The serial number keeps its 20-dash placeholder.
    EXPECT_EQ(rec.SerialNo(), QString(20, QLatin1Char('-')));
}

namespace
{
// Runs block reception against a 512 KiB image file filled with 0xFF, so the tests can tell
// written bytes from untouched ones.
class BlockReception : public Reception
{
  protected:
    void SetUp() override
    {
        Reception::SetUp();
        image = s.folder.filePath(QStringLiteral("VQ3500.DAT"));
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 0x80000 bytes make 1024 blocks of 512 bytes, numbered 0 to 1023.
        file.write(QByteArray(0x80000, char(0xFF)));
        file.close();
        s.link.setBinDumpPath(image);
    }
    void expectBlock(int block)
    {
        // The block is prepared before the request goes out. The request text carries the block
        // number as four uppercase hex digits, for example 3 as "EP,R,0003" and 1023 as
        // "EP,R,03FF".
        s.link.PrepareBlock(block);
        request("EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0'),
                LinkStatus::BlockWait);
    }
    QByteArray imageBytes()
    {
        QFile file(image);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Byte i is (i * 7 + seed) & 0xFF, for example 1, 8, 15 for seed 1, so neighbouring blocks and
    // shifted copies differ.
    static QByteArray pattern(int size, int seed)
    {
        QByteArray b(size, 0);
        for (int i = 0; i < size; ++i)
            b[i] = char((i * 7 + seed) & 0xFF);
        return b;
    }
    QString image;
};
} // namespace

TEST_F(BlockReception, PiecesAreWrittenWhereTheyBelongAsTheyArrive)
{
    // Block 3 belongs at offset 3 * 512 = 1536.
    expectBlock(3);
    const QByteArray block = pattern(512, 1);
    arrive(block.left(300));
    EXPECT_EQ(s.link.Status(), LinkStatus::BlockWait);
    // The first 300 bytes are in the file before the block is complete, and blockBytes counts
    // them.
    EXPECT_EQ(imageBytes().mid(3 * 512, 300), block.left(300));
    EXPECT_EQ(s.link.blockBytes(), 300);
    arrive(block.mid(300));
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
    const QByteArray after = imageBytes();
    EXPECT_EQ(after.mid(3 * 512, 512), block);
    // Bytes before the block keep their 0xFF.
    EXPECT_EQ(after.left(3 * 512), QByteArray(3 * 512, char(0xFF)));
    EXPECT_TRUE(s.link.receiveBuffer().isEmpty());
}

TEST_F(BlockReception, BytesPastTheBlockNeverReachTheImage)
{
    // Block 1023 is the last one and ends at the end of the file, so extra bytes could only
    // lengthen it.
    expectBlock(1023);
    arrive(pattern(512, 2) + "TRAILING");
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
    const QByteArray after = imageBytes();
    // The file size stays 0x80000 and the receive buffer is emptied, so the trailing text is
    // dropped.
    EXPECT_EQ(after.size(), 0x80000);
    EXPECT_EQ(after.right(512), pattern(512, 2));
    EXPECT_TRUE(s.link.receiveBuffer().isEmpty());
}

TEST_F(BlockReception, ABlockWhileCancelledIsNotStored)
{
    expectBlock(0);
    s.link.setCancel(true);
    arrive(pattern(512, 3));
    EXPECT_EQ(s.link.Status(), LinkStatus::Cancelled);
    // With cancel set, block 0 keeps its 0xFF bytes.
    EXPECT_EQ(imageBytes().left(512), QByteArray(512, char(0xFF)));
}

namespace
{
struct LineErrorCase {
    int code;
    // A null text marks a code that is ignored, so the waiting status stays as it was.
    const char *logged; // nullptr: ignored
};
} // namespace

TEST_F(Reception, EveryLineErrorFailsTheWaitingExchange)
{
    // Send buffer full and device control error lose data too: they fail like the others.
    const LineErrorCase cases[] = {
        {1001, "Break Signal Found. Date = "},
        {1004, "Flame Error. Date = "},
        {1006, "Port Over Run. Date = "},
        {1008, "Receive Buffer Over Flow. Date = "},
        {1009, "Parity Error. Date = "},
        {1010, "Send Buffer Over Flow. Date = "},
        {1011, "Device Control Memory Error. Date = "},
        {1002, nullptr},
    };
    // The log builds up over the cases, so each expected text must appear exactly once overall;
    // each case uses a different text.
    for (const LineErrorCase &c : cases) {
        SCOPED_TRACE(c.code);
        request("IN,R,", LinkStatus::ReadWait);
        s.line->raiseLineError(c.code);
        SimLink::settle();
        if (c.logged) {
            EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
            EXPECT_EQ(s.logCount(QString::fromLatin1(c.logged)), 1);
        } else {
            EXPECT_EQ(s.link.Status(), LinkStatus::ReadWait);
        }
    }
}

// While connecting with an Idle status, the tested line error changes nothing. On a closed port,
// an event passed straight to OnSerialEvent is not logged.
TEST_F(Reception, SendBufferFullWhileConnectingAndErrorsOnAClosedPortAreIgnored)
{
    s.line->setModemLines(true, true);
    SimLink::settle();
    // Raising both modem lines is what moves the link into Connecting.
    ASSERT_EQ(s.link.linkState(), LinkState::Connecting);
    s.link.setStatus(LinkStatus::Idle);
    s.line->raiseLineError(1010);
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Idle);

    s.link.setPortOpen(false);
    s.link.OnSerialEvent(1004);
    EXPECT_EQ(s.link.Status(), LinkStatus::Idle);
    EXPECT_TRUE(s.logLines().filter(QStringLiteral("Over Flow")).isEmpty());
    EXPECT_TRUE(s.logLines().filter(QStringLiteral("Flame")).isEmpty());
}

TEST_F(Reception, ModemLinesDetectArrivalAndDeparture)
{
    int disconnects = 0;
    qint32 statusInHandler = -1;
    // The handler notes the status at the moment of the signal, which the test expects to be Done.
    QObject::connect(&s.link, &uclTnif::InstrumentDisconnected, [&] {
        ++disconnects;
        statusInHandler = s.link.Status();
    });
    s.line->setModemLines(false, true);
    SimLink::settle();
    EXPECT_EQ(s.link.linkState(), LinkState::Connecting);

    s.line->setModemLines(false, false);
    SimLink::settle();
    EXPECT_EQ(s.link.linkState(), LinkState::Off);
    // Dropping both lines ends in Off and reports the departure exactly once.
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(statusInHandler, LinkStatus::Done);
}

TEST(ReceptionWithInstrument, ALineChangeWhileConnectedProbesAgainAndConnectsOnceMore)
{
    SimLink s;
    int connects = 0;
    QObject::connect(&s.link, &uclTnif::InstrumentConnected, [&] { ++connects; });
    ASSERT_TRUE(s.connectInstrument());
    EXPECT_EQ(connects, 1);
    // Changing a modem line while connected sends the link back to probing, and a second connect
    // is reported.
    s.line->setModemLines(true, false);
    SimLink::settle();
    EXPECT_EQ(s.link.linkState(), LinkState::Connecting);
    ASSERT_TRUE(s.runUntil([&] { return s.link.Connected(); }, 20));
    EXPECT_EQ(connects, 2);
}

TEST(ReceptionWithInstrument, AWaitInsideTheConnectHandlerStillGetsItsReply)
{
    // The handler runs inside the reception of the connect reply, where the port announces no
    // further data; the wait must fetch its reply all the same.
    SimLink s;
    clsInstrument rec;
    LinkAccessForTests::Lend(s.link, &rec);
    // The clock must run so that the wait inside the handler can time and see its reply.
    s.clock->setRunning(true);
    qint32 readStatus = -1;
    QObject::connect(&s.link, &uclTnif::InstrumentConnected,
                     [&] { readStatus = s.link.SendAndWait("IN,R,", LinkStatus::ReadWait); });
    s.link.setPortOpen(true);
    s.sim.powerOn();
    // Events are pumped until the handler's read has returned a status.
    s.link.WaitWhile([&] { return readStatus == -1; });
    s.clock->setRunning(false);
    EXPECT_EQ(readStatus, LinkStatus::Done);
    EXPECT_EQ(rec.SerialNo(), s.sim.serialNo);
    // A single IN request shows the reply was fetched without a resend.
    EXPECT_EQ(s.sim.requests().count("IN,R,"), 1);
}

namespace
{
// Runs the link over an in-memory infrared transport, with serial comm off and the modem lines
// marked unknown before the port opens.
class InfraredReception : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s.link.setInfraredTransport(irLine, true);
        s.link.setSerialComm(false);
        LinkAccessForTests::Lend(s.link, &rec);
        ASSERT_TRUE(s.link.InfraredInUse());
        irLine->setModemLinesUnknown(true);
        s.link.setPortOpen(true);
        SimLink::settle();
    }
    SimLink s;
    MemoryTransport *irLine = new MemoryTransport;
    clsInstrument rec;
};
} // namespace

// Opening alone starts probing and logs the connected line once; a later connected event while
// Connecting logs nothing more.
TEST_F(InfraredReception, ConnectedReportStartsProbingOnlyWhenOff)
{
    EXPECT_EQ(s.link.linkState(), LinkState::Connecting);
    EXPECT_EQ(s.logCount(QStringLiteral("VQ-3500 ...Conneted. Date = ")), 1);
    s.link.OnInfraredEvent(QvIrDA11::EventConnected);
    EXPECT_EQ(s.logCount(QStringLiteral("Conneted")), 1);
}

TEST_F(InfraredReception, FramesAreKeptAsTheLastInfraredReplyAndIdleIsReported)
{
    int idles = 0;
    QObject::connect(&s.link, &uclTnif::StsIdle, [&] { ++idles; });
    s.link.setStatus(LinkStatus::ReadWait);
    LinkAccessForTests::DataSend(s.link, replyFrame("IN,R,"), true);
    const QByteArray frame = replyFrame("IN,R,IR-1");
    irLine->deliver(frame);
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
    // The last infrared reply holds the whole frame, framing bytes included.
    EXPECT_EQ(s.link.lastInfraredReply(), frame);
    EXPECT_EQ(rec.SerialNo(), QStringLiteral("IR-1"));

    s.link.setCancel(true);
    irLine->deliver(frame);
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Cancelled);
    // StsIdle is raised both for the completed read and for the cancelled one.
    EXPECT_EQ(idles, 2);
}

TEST_F(InfraredReception, ErrorsFailAndTheSocketErrorIsReported)
{
    qint16 reported = 0;
    QObject::connect(&s.link, &uclTnif::IrDAError, [&](qint16 e) { reported = e; });
    s.link.setStatus(LinkStatus::ReadWait);
    irLine->raiseLineError(1006);
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
    // The socket error code goes out through IrDAError and ends the log line in parentheses.
    EXPECT_EQ(reported, 1006);
    EXPECT_EQ(
        s.logLines().filter(QRegularExpression(QStringLiteral("Soket Error\\[.+\\]\\(1006\\)$"))).size(), 1);

    s.link.setStatus(LinkStatus::ReadWait);
    // An infrared event code fails the waiting exchange; its log line shows the event code in
    // brackets, followed by the socket error code.
    s.link.OnInfraredEvent(1030);
    EXPECT_EQ(s.link.Status(), LinkStatus::Failed);
    EXPECT_EQ(s.logLines()
                  .filter(QRegularExpression(QStringLiteral("IrDA Error\\[.+\\]\\[1030\\] \\(1006\\)$")))
                  .size(),
              1);
}

TEST_F(InfraredReception, TheControlStoresEachWholeBlock)
{
    const QString image = s.folder.filePath(QStringLiteral("ir.DAT"));
    LinkAccessForTests::Infrared(s.link).setImagePath(image);
    // The image is made through the infrared control here, not written by the test.
    ASSERT_TRUE(LinkAccessForTests::Infrared(s.link).CreateImage(0x80000));
    s.link.setBinDumpPath(image);
    s.link.PrepareBlock(2);
    s.link.setStatus(LinkStatus::BlockWait);
    QByteArray block(512, 'b');
    irLine->deliver(block.left(200));
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::BlockWait);
    irLine->deliver(block.mid(200));
    SimLink::settle();
    EXPECT_EQ(s.link.Status(), LinkStatus::Done);
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), 0x80000);
    // Block 2 starts at offset 2 * 512 = 1024; the byte at 1536 is still 0xFF, so nothing past the
    // block was written.
    EXPECT_EQ(bytes.mid(1024, 512), block);
    EXPECT_EQ(bytes.mid(1536, 1), QByteArray(1, char(0xFF)));
}
