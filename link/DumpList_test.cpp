/*
 * Checks line formatting, page padding and progress text, and elapsed-time text against exact
 * strings. Also checks the file's whole layout and how a failure to open is reported.
 */
#include "link/DumpList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace DumpList;

TEST(DumpListLine, FormatsBytesAndPrintableCharacters)
{
    const QString line = FormatDumpLine(QStringLiteral("41424300") + QString(24, QLatin1Char('F')));
    // The 00 and FF bytes fall outside 32..126 and show as '.', and the extra blank follows the
    // eighth group.
    EXPECT_EQ(line, QStringLiteral("41 42 43 00 FF FF FF FF  FF FF FF FF FF FF FF FF   ABC............."));
    // Lower-case input comes out upper-case, 7F shows as '.', and 20 stays as a printable blank.
    EXPECT_EQ(PageDataLine(0x800, QStringLiteral("7e7f20") + QString(26, QLatin1Char('0'))),
              QStringLiteral("000800 7E 7F 20 00 00 00 00 00  00 00 00 00 00 00 00 00   ~. ............."));
    // A full data line, the heading and the rule are all 74 characters wide.
    EXPECT_EQ(PageDataLine(0, QString(32, QLatin1Char('F'))).size(), 74);
    EXPECT_EQ(PageHeading().size(), 74);
    EXPECT_EQ(PageRule(), QString(74, QLatin1Char('-')));
}

TEST(DumpListPage, PaddingContinuesAddressesAndProgressSpansThePage)
{
    Page page;
    for (int i = 0; i < 4; ++i) {
        page.lines[i] = QString(32, QLatin1Char('0'));
        page.addresses[i] = 0x800 + 16 * i;
    }
    page.padFrom(4);
    EXPECT_EQ(page.lines[4], QString(32, QLatin1Char('F')));
    // Padding continues from 0x830, and the last address 0x8F0 plus 15 gives the progress end
    // 0008FF.
    EXPECT_EQ(page.addresses[4], 0x840);
    EXPECT_EQ(page.addresses[15], 0x8F0);
    EXPECT_EQ(PageProgressText(page), QStringLiteral("Get Dump 000800-0008FF"));
}

TEST(DumpListElapsed, FormatsHoursMinutesSeconds)
{
    struct Case {
        qint64 ms;
        const char *text;
    } cases[] = {{0, "00:00:00"}, {59'999, "00:00:59"}, {3'723'000, "01:02:03"}, {-5, "00:00:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(ElapsedText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST(DumpListFile, WritesHeaderPagesAndClosingLineWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DumpEF.dat"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A file already at the path must be wholly replaced on commit.
        old.write("an older listing that must be replaced entirely\r\n");
    }
    File file;
    ASSERT_TRUE(file.open(path, QStringLiteral("2024/03/05 14:07:09")));
    Page page;
    for (int i = 0; i < PageLines; ++i) {
        page.lines[i] = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
        page.addresses[i] = 16 * i;
    }
    file.writePage(page);
    ASSERT_TRUE(file.close(65'000));

    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray all = in.readAll();
    EXPECT_FALSE(all.contains("older"));
    const QList<QByteArray> lines = all.split('\n');
    // The file splits into 26 parts: 4 header lines, 19 page-block lines (heading, rule, 16 data
    // lines, blank), 2 closing lines, and the empty part after the final CR LF.
    ASSERT_EQ(lines.size(), 4 + 19 + 2 + 1); // header, one page block, closing lines, after last CR LF
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], QByteArray(";\tVQ-3500 Data Logger Program\r"));
    EXPECT_EQ(lines[1], QByteArray(";\tFlush ROM Dump (EF) List 2024/03/05 14:07:09\r"));
    EXPECT_EQ(lines[2], QByteArray(";\tQuorlex Co.,Ltd.\r"));
    EXPECT_EQ(lines[3], QByteArray("\r"));
    EXPECT_EQ(lines[4], PageHeading().toLatin1() + '\r');
    EXPECT_TRUE(lines[6].startsWith("000000 00 00"));
    EXPECT_TRUE(lines[21].startsWith("0000F0 00 00"));
    EXPECT_EQ(lines[22], QByteArray("\r"));
    EXPECT_EQ(lines[23], QByteArray("\r"));
    EXPECT_EQ(lines[24], QByteArray(";\tTotal Download Time = 00:01:05\r"));
}

TEST(DumpListFile, UnwritablePlaceIsReportedAndNothingIsWritten)
{
    QTemporaryDir dir;
    File file;
    // The subdirectory does not exist, so the save file cannot open, and close then finds no file
    // and fails as well.
    EXPECT_FALSE(file.open(dir.filePath(QStringLiteral("missing/DumpEF.dat")), QString()));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.errorString().isEmpty());
    EXPECT_FALSE(file.close(0));
}
