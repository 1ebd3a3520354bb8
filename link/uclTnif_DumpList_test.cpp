/*
 * Checks the EF listing that GetRomDump2 writes from a simulated instrument whose memory is erased
 * except for "ABC\0" at address 0. The fixture connects the link, sets that memory and collects
 * each DumpProgress text, and fileLines reads the written file back as Latin-1 lines. The tests
 * count the lines of each page and follow the padding of a part-filled last page. They also check
 * that an unanswered dump still closes the file, and that a listing which cannot be written leaves
 * the earlier file and no temporary one.
 */
#include "link/uclTnif.h"

#include "testsupport/ConnectedLink.h"
#include "testsupport/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{
class DumpListing : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.connect());
        QByteArray memory(SimInstrument::MemorySize, char(0xFF));
        memory.replace(0, 4, QByteArray("ABC\0", 4));
        c.sim.setMemory(memory);
        QObject::connect(&c.link, &uclTnif::DumpProgress, [this](const QString &text) { progress << text; });
    }
    QString path() const { return QDir(c.folder.path()).filePath(QStringLiteral("DumpEF.dat")); }
    QStringList fileLines() const
    {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString all = QString::fromLatin1(file.readAll());
        EXPECT_TRUE(all.endsWith(QStringLiteral("\r\n")));
        // The file ends with CRLF, so the split leaves an empty last element: that is the trailing
        // 1 in every expected count.
        return all.split(QStringLiteral("\r\n"));
    }

    ConnectedLink c;
    QStringList progress;
};

const QString Heading =
    QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   ");
const QString ErasedLine =
    QStringLiteral("FF FF FF FF FF FF FF FF  FF FF FF FF FF FF FF FF   ................");
} // namespace

TEST_F(DumpListing, PagesOfSixteenLinesTheLastOnePadded)
{
    c.sim.listingFrames = 3; // 24 lines of 16 bytes
    ASSERT_TRUE(c.link.GetRomDump2(path()));
    EXPECT_EQ(c.link.Status(), LinkStatus::Done);
    EXPECT_EQ(c.sim.continuations().size(), 2) << "every frame but the last is acknowledged";

    const QStringList lines = fileLines();
    // Each page takes 19 lines (heading, dashes, sixteen data lines, blank), and the 2 are the
    // blank line and the total-time line.
    ASSERT_EQ(lines.size(), 4 + 2 * 19 + 2 + 1);
    EXPECT_EQ(lines[0], QStringLiteral(";\tVQ-3500 Data Logger Program"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral(";\tFlush ROM Dump (EF) List ")));
    EXPECT_EQ(lines[2], QStringLiteral(";\tQuorlex Co.,Ltd."));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[4], Heading);
    EXPECT_EQ(lines[5], QString(74, QLatin1Char('-')));
    EXPECT_EQ(lines[6],
              QStringLiteral("000000 41 42 43 00 FF FF FF FF  FF FF FF FF FF FF FF FF   ABC............."));
    EXPECT_EQ(lines[21], QStringLiteral("0000F0 ") + ErasedLine);
    EXPECT_EQ(lines[22], QString());
    EXPECT_EQ(lines[23], Heading);
    EXPECT_EQ(lines[25].left(6), QStringLiteral("000100"));
    EXPECT_EQ(lines[33].left(6), QStringLiteral("000180")) << "padding continues the addresses";
    EXPECT_EQ(lines[40], QStringLiteral("0001F0 ") + ErasedLine);
    EXPECT_EQ(lines[42], QString());
    EXPECT_TRUE(lines[43].startsWith(QStringLiteral(";\tTotal Download Time = 00:00:")));
    EXPECT_EQ(progress, QStringList({QStringLiteral("Get Dump 000000-0000FF"),
                                     QStringLiteral("Get Dump 000100-0001FF")}));
    EXPECT_TRUE(c.serialLog().contains(QStringLiteral("--- Dump List Download Started.")));
}

TEST_F(DumpListing, ExactlyOnePageHasNoPaddedPage)
{
    c.sim.listingFrames = 2;
    ASSERT_TRUE(c.link.GetRomDump2(path()));
    EXPECT_EQ(fileLines().size(), 4 + 19 + 2 + 1);
    EXPECT_EQ(progress.size(), 1);
}

TEST_F(DumpListing, UnansweredDumpStillClosesTheFile)
{
    c.sim.injectFault(SimInstrument::Fault::NoReply, "EF,R,", 4);
    EXPECT_FALSE(c.link.GetRomDump2(path()));
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    const QStringList lines = fileLines();
    // Only the four heading lines, the blank line and the total line remain, because no page was
    // printed.
    ASSERT_EQ(lines.size(), 4 + 2 + 1);
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral(";\tTotal Download Time = ")));

    EXPECT_FALSE(c.link.GetRomDump2(QDir(c.folder.path()).filePath(QStringLiteral("missing/DumpEF.dat"))));
    // These four requests are all from the first call: the second call fails on opening its file
    // before any exchange.
    EXPECT_EQ(c.requests().count("EF,R,"), 4) << "nothing is asked for without a file to write";
}

TEST_F(DumpListing, AListingThatCannotBeWrittenFailsAndLeavesTheEarlierOne)
{
    const QByteArray earlier = ";\tan earlier listing\r\n";
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    c.sim.listingFrames = 2; // one page of 16 lines, 1,400 bytes and more
    {
        // The heading fits, the first page does not: as a disk that fills up while the dump runs.
        FileSizeLimit limit;
        ASSERT_TRUE(limit.set(400));
        EXPECT_FALSE(c.link.GetRomDump2(path()));
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The target still holds the earlier bytes because a listing that fails is never moved over
    // it.
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(QDir(c.folder.path()).entryList(QDir::Files).filter(QStringLiteral("DumpEF")),
              QStringList{QStringLiteral("DumpEF.dat")})
        << "no temporary file is left";
}
