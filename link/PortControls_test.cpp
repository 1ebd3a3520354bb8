/*
 * Drives the serial and infrared controls through an in-memory transport. Each test pushes
 * modem-line changes, line errors or bytes into that transport, lets pending signals run with
 * SimLink::settle, and then checks the codes collected from OnComm and the control's state. The
 * fixtures hand a heap MemoryTransport to the control, which owns it from then on, and keep the
 * raw pointer to drive the line. The infrared tests also lend an image file to the control and
 * read the stored block back from a temporary folder.
 */
#include "link/QVComm.h"
#include "link/QvIrDA11.h"

#include "testsupport/FailingFileCalls.h"
#include "testsupport/MemoryTransport.h"
#include "testsupport/SimLink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace
{
class SerialControl : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        comm.setTransport(line);
        // Every reported code is appended in order, so a test compares the whole sequence.
        QObject::connect(&comm, &PortControl::OnComm, [this](int code) { events << code; });
    }
    void open()
    {
        ASSERT_TRUE(comm.setPortOpen(true));
        // Lets the signals caused by opening run before the test checks anything.
        SimLink::settle();
    }
    QVComm comm;
    MemoryTransport *line = new MemoryTransport;
    QList<int> events;
};
} // namespace

TEST(LineSettingsText, ParsesTheFourParts)
{
    LineSettings s;
    ASSERT_TRUE(LineSettings::parse(QStringLiteral("921600,n,8,1"), &s));
    EXPECT_EQ(s.baud, 921600);
    EXPECT_EQ(s.parity, 'n');
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.stopBits, 1);
    ASSERT_TRUE(LineSettings::parse(QStringLiteral("9600,E,7,2"), &s));
    // Parity is kept in lower case: "E" is read as 'e'.
    EXPECT_EQ(s.parity, 'e');
    // Each is refused: a missing part, a baud that is not a number or is negative, an unknown
    // parity, 9 data bits or 3 stop bits.
    for (const char *bad : {"", "9600,n,8", "x,n,8,1", "9600,q,8,1", "9600,n,9,1", "9600,n,8,3", "-1,n,8,1"})
        EXPECT_FALSE(LineSettings::parse(QString::fromLatin1(bad), nullptr)) << bad;
}

TEST_F(SerialControl, ModemLineChangesAreReportedWithTheStatusWord)
{
    open();
    EXPECT_TRUE(events.isEmpty()); // lines off when it opened: nothing to report
    line->setModemLines(true, false);
    SimLink::settle();
    // CTS rising alone gives one EventCts, and the status word holds only StatusCts.
    EXPECT_EQ(events, QList<int>{QVComm::EventCts});
    EXPECT_EQ(comm.ModemStatus(), QVComm::StatusCts);
    line->setModemLines(true, true);
    SimLink::settle();
    EXPECT_EQ(events.back(), QVComm::EventDsr);
    EXPECT_EQ(comm.ModemStatus(), QVComm::StatusCts | QVComm::StatusDsr);
    // Both dropping at once is one change.
    line->setModemLines(false, false);
    SimLink::settle();
    // After CTS and then DSR rose, both dropping adds one event, the third.
    EXPECT_EQ(events.size(), 3);
    EXPECT_EQ(comm.ModemStatus(), 0);
}

TEST_F(SerialControl, LinesThatCannotBeReadCountAsOnWithOneChangeAfterOpening)
{
    // Unknown lines count as on: opening gives one EventCts with both status bits, and a later
    // poll finds no change.
    line->setModemLinesUnknown(true);
    open();
    EXPECT_EQ(events, QList<int>{QVComm::EventCts});
    EXPECT_EQ(comm.ModemStatus(), QVComm::StatusCts | QVComm::StatusDsr);
    comm.pollModemLines();
    EXPECT_EQ(events.size(), 1);
}

TEST_F(SerialControl, LineErrorsAreEventsOnlyWhileOpen)
{
    // While the port is closed, a parity error raises no event.
    line->raiseLineError(LineError::Parity);
    SimLink::settle();
    EXPECT_TRUE(events.isEmpty());
    open();
    line->raiseLineError(LineError::Parity);
    SimLink::settle();
    EXPECT_EQ(events, QList<int>{LineError::Parity});
}

TEST_F(SerialControl, DataOutAndIn)
{
    // A closed port refuses output.
    EXPECT_FALSE(comm.Output("x"));
    open();
    EXPECT_TRUE(comm.Output("abc"));
    EXPECT_EQ(line->writes(), QList<QByteArray>{"abc"});
    line->deliver("reply");
    SimLink::settle();
    EXPECT_EQ(events, QList<int>{PortControl::EventData});
    // "reply" is 5 bytes.
    EXPECT_EQ(comm.InBufferCount(), 5);
    EXPECT_EQ(comm.Input(), "reply");
    line->setFailWrite(true);
    EXPECT_FALSE(comm.Output("abc"));
}

TEST_F(SerialControl, ThePumpReportsDataThatArrivedInsideAHandler)
{
    open();
    // Inside the handler of the first arrival the line does not announce the second one.
    bool first = true;
    // The handler reads the first arrival and then delivers the second while still running, so the
    // line announces nothing more. The count stays at 1 until pumpTransport finds the 6 unread
    // bytes. Once Input has emptied the line, the pump raises nothing.
    QObject::connect(&comm, &PortControl::OnComm, [&](int) {
        if (!first)
            return;
        first = false;
        comm.Input();
        line->deliver("second");
        SimLink::settle();
    });
    line->deliver("first");
    SimLink::settle();
    EXPECT_EQ(events.size(), 1);
    comm.pumpTransport();
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(comm.Input(), "second");
    comm.pumpTransport();
    EXPECT_EQ(events.size(), 2);
}

TEST(InfraredPlatform, UnavailableWithoutAnInfraredStack)
{
    QvIrDA11 ir;
    // Without an infrared stack, opening fails and the port stays closed.
    EXPECT_FALSE(ir.Available());
    EXPECT_FALSE(ir.setPortOpen(true));
    EXPECT_FALSE(ir.PortOpen());
}

namespace
{
class InfraredControl : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ir.setTransport(line, true);
        ir.setImageFile(&imageFile);
        QObject::connect(&ir, &PortControl::OnComm, [this](int code) { events << code; });
    }
    // Declared before ir, so it is destroyed after the control that borrows it.
    FileSave::InPlaceFile imageFile; // the link lends its image file to the control
    QvIrDA11 ir;
    MemoryTransport *line = new MemoryTransport;
    QList<int> events;
    QTemporaryDir dir;
};
} // namespace

TEST_F(InfraredControl, ReportsThePeerOncePerOpening)
{
    ASSERT_TRUE(ir.setPortOpen(true));
    SimLink::settle();
    EXPECT_TRUE(events.isEmpty()); // nobody there yet
    line->setModemLines(true, true);
    SimLink::settle();
    line->setModemLines(true, false);
    SimLink::settle();
    // The second line change in the same opening reports no second connection.
    EXPECT_EQ(events, QList<int>{QvIrDA11::EventConnected});
}

TEST_F(InfraredControl, TextIsDeliveredAsItComesAndABlockOnlyWhole)
{
    const QString image = dir.filePath(QStringLiteral("img.DAT"));
    ir.setImagePath(image);
    ASSERT_TRUE(ir.CreateImage(0x80000));
    ASSERT_TRUE(ir.setPortOpen(true));
    line->setModemLinesUnknown(true);
    SimLink::settle();
    // Drops whatever the opening and the line change reported, so only data events are counted.
    events.clear();

    line->deliver("text");
    SimLink::settle();
    EXPECT_EQ(events, QList<int>{PortControl::EventData});
    EXPECT_EQ(ir.Input(), "text");
    // Text is handed out once; the next read is empty.
    EXPECT_EQ(ir.Input(), QByteArray());

    ir.setBinaryLength(512);
    line->deliver(QByteArray(500, 'a'));
    SimLink::settle();
    // 500 of 512 block bytes raise no event.
    EXPECT_EQ(events.size(), 1);
    line->deliver(QByteArray(12, 'a') + "tail");
    SimLink::settle();
    // 12 more complete the block, which raises the second event. BinaryLength returns to 0, and
    // the 4 bytes after the block are read as text.
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(ir.BinaryLength(), 0);
    EXPECT_EQ(ir.Input(), "tail");
    ASSERT_TRUE(ir.StoreBlock(1024));
    // The block goes in at offset 1024, so the byte just before it keeps the image's 0xFF.
    EXPECT_FALSE(ir.StoreBlock(1024)); // the block was stored already

    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), 0x80000);
    EXPECT_EQ(bytes.mid(1024, 512), QByteArray(512, 'a'));
    EXPECT_EQ(bytes.mid(1023, 1), QByteArray(1, char(0xFF)));
}

// Each block's write is checked as it happens (a full disk), not left to a close nobody looks at.
TEST_F(InfraredControl, ABlockThatCannotBeWrittenFailsWithTheSystemsReason)
{
    ir.setImagePath(dir.filePath(QStringLiteral("img.DAT")));
    ASSERT_TRUE(ir.CreateImage(0x80000));
    ASSERT_TRUE(ir.setPortOpen(true));
    line->setModemLinesUnknown(true);
    SimLink::settle();
    ir.setBinaryLength(512);
    line->deliver(QByteArray(512, 'a'));
    SimLink::settle();
    // Makes the file writes fail with ENOSPC, so the control must report the system's reason.
    FailingFileCalls full(FailingFileCalls::Call::Write, ENOSPC, 100);
    EXPECT_FALSE(ir.StoreBlock(1024));
    EXPECT_EQ(imageFile.Reason(), QStringLiteral("No space left on device"));
    EXPECT_FALSE(imageFile.Close());
}

TEST_F(InfraredControl, ALineErrorIsASocketErrorWithItsNumber)
{
    ASSERT_TRUE(ir.setPortOpen(true));
    line->raiseLineError(LineError::Overrun);
    SimLink::settle();
    EXPECT_EQ(events.back(), QvIrDA11::EventSocketError);
    // An overrun becomes EventSocketError, and ErrorNumber holds the line error's code.
    EXPECT_EQ(ir.ErrorNumber(), LineError::Overrun);
}
