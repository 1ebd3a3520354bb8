/*
 * Tests the frame helpers and the serial log byte by byte: checksums against worked frames, frame
 * length and terminator, the choice of frame end, control-character rendering and stripping, and
 * continuation echoes. It also covers the log's timestamped lines, the log path built from the
 * work folder, and how a log that cannot be written is reported. The log tests run through a
 * simulated link and read SerialLog.log from its folder.
 */
#include "testsupport/LinkAccessForTests.h"
#include "link/uclTnif.h"

#include "core/Globals.h"
#include "testsupport/SimLink.h"
#include "testsupport/CaseNames.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Builds raw bytes from codes, so NUL and bytes above 7Fh can be written plainly where a string
// literal would end at NUL.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (const int c : codes)
        out += char(c);
    return out;
}

// One frame text and the two checksum digits expected for it.
struct ChecksumCase {
    const char *text;
    const char *digits;
};

class FrameChecksum : public ::testing::TestWithParam<ChecksumCase>
{
};
} // namespace

TEST_P(FrameChecksum, RequestFrameIsByteExact)
{
    const ChecksumCase c = GetParam();
    const QByteArray frame = uclTnif::BuildFrame(c.text, uclTnif::EOT);
    EXPECT_EQ(frame, "\x02"
                     "0001" +
                         QByteArray(c.text) + "\x03" + QByteArray(c.digits) + "\x04");
    // The digits complete the byte sum of STX..ETX to a multiple of 256.
    unsigned sum = 0;
    // Sums all but the two digits and the terminator, i.e. STX through ETX; for "RC,R," that is 2
    // + 193 + 319 + 3 = 517, and 517 + FBh (251) = 768 = 3 x 256.
    for (const char ch : frame.left(frame.size() - 3))
        sum += static_cast<unsigned char>(ch);
    EXPECT_EQ((sum + frame.mid(frame.size() - 3, 2).toUInt(nullptr, 16)) % 256, 0u);
}

INSTANTIATE_TEST_SUITE_P(Examples, FrameChecksum,
                         ::testing::Values(ChecksumCase{"RC,R,", "FB"}, ChecksumCase{"DN,R,", "FE"},
                                           ChecksumCase{"XS,R,****", "3D"},
                                           ChecksumCase{":", "00"}, // sum 256: "00", not "100"
                                           ChecksumCase{"0", "0A"}, // below 10h: leading zero
                                           ChecksumCase{"EP,R,03FF", "0C"}),
    [](const ::testing::TestParamInfo<ChecksumCase> &info) {
        // Each case is named from its text in hex and its digits.
        return CaseNames::Of(QStringLiteral("%1 sums to %2").arg(QString::fromLatin1(QByteArray(info.param.text).toHex()), QLatin1String(info.param.digits)));
    });

TEST(Frames, ConnectProbeIsFourteenBytesAndTheTerminatorIsNotSummed)
{
    const QByteArray probe = uclTnif::BuildFrame("RC,R,", uclTnif::EOT);
    // 1 STX + 4 + 5 text + 1 ETX + 2 digits + 1 EOT = 14 bytes.
    EXPECT_EQ(probe.size(), 14);
    const QByteArray continuation = uclTnif::BuildFrame("RC,R,", uclTnif::ETB);
    // Same body and checksum under either terminator, so the terminator lies outside the sum.
    EXPECT_EQ(continuation.chopped(1), probe.chopped(1));
    EXPECT_EQ(continuation.back(), uclTnif::ETB);
}

TEST(Frames, FindFrameEndTakesTheSmallestNonZero)
{
    EXPECT_EQ(uclTnif::FindFrameEnd(0, 0, 0), 0);
    EXPECT_EQ(uclTnif::FindFrameEnd(0, 27, 0), 27);
    EXPECT_EQ(uclTnif::FindFrameEnd(40, 27, 0), 27);
    EXPECT_EQ(uclTnif::FindFrameEnd(12, 27, 0), 12);
}

TEST(Frames, RenderedForTheLog)
{
    EXPECT_EQ(uclTnif::RenderControlChars(uclTnif::BuildFrame("VP,R,", uclTnif::EOT)),
              "[STX]0001VP,R,[ETX]EA[EOT]");
    // 0x1F and 0x00 have no name and show as two-digit hex; CR and LF are kept as they are.
    EXPECT_EQ(
        uclTnif::RenderControlChars(bytes({0x1F, 0x00, 'a', 0x0D, 0x0A, 0x06, 0x15, 0x17, 0x1A, 0x1B, 0x05})),
        "[1F][00]a\r\n[ACK][NAK][ETB][SUB][ESC][ENQ]");
    // Bytes from 20h up are copied as they are.
    EXPECT_EQ(uclTnif::RenderControlChars(bytes({0x7F, 0xB3, ' '})), bytes({0x7F, 0xB3, ' '}));
}

TEST(Frames, StripKeepsOnlyCodes32To127)
{
    EXPECT_EQ(uclTnif::StripControlChars(bytes({'A', 0x06, 'B'})), "AB");
    // 0x80 and 0xFF are dropped and 0x7F is kept, since the kept range is 32 to 127.
    EXPECT_EQ(uclTnif::StripControlChars(bytes({0x02, 'x', 0x80, 0xFF, 0x7F, 0x0D, 0x1F})),
              bytes({'x', 0x7F}));
}

TEST(Frames, ContinuationFramesCarryTheEchoOfTheLastFrame)
{
    const QByteArray listing = uclTnif::BuildFrame("EF,R,", uclTnif::EOT);
    EXPECT_EQ(uclTnif::ContinuationFrame(listing, uclTnif::ACK, true),
              uclTnif::BuildFrame(QByteArray("EF,R,") + uclTnif::ACK, uclTnif::ETB));
    EXPECT_EQ(uclTnif::ContinuationFrame(listing, uclTnif::NAK, true),
              uclTnif::BuildFrame(QByteArray("EF,R,") + uclTnif::NAK, uclTnif::ETB));
    // A frame holding "IH" answers with seven characters, but only where the long form is allowed.
    const QByteArray ih = uclTnif::BuildFrame("IH,R,07,", uclTnif::EOT);
    EXPECT_EQ(uclTnif::ContinuationFrame(ih, uclTnif::ACK, true),
              uclTnif::BuildFrame(QByteArray("IH,R,07") + uclTnif::ACK, uclTnif::ETB));
    EXPECT_EQ(uclTnif::ContinuationFrame(ih, uclTnif::ACK, false),
              uclTnif::BuildFrame(QByteArray("IH,R,") + uclTnif::ACK, uclTnif::ETB));
}

TEST(SerialLog, SentFrameLineAndMultiLineText)
{
    SimLink s;
    s.link.setPortOpen(true);
    ASSERT_TRUE(LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame("RC,R,", uclTnif::EOT), true));
    s.link.AddLog(QStringLiteral("first\r\nsecond\r\n"));

    QFile file(QDir(s.folder.path()).filePath(QStringLiteral("SerialLog.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // A sent frame is logged with "W :" after the time and its control characters rendered; only
    // the first line of a multi-line entry gets a time, and the entry gets one more CRLF after its
    // own.
    static const QRegularExpression expected(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d W : \\[STX\\]0001RC,R,\\[ETX\\]FB\\[EOT\\]\r\n"
                       "\\d\\d:\\d\\d:\\d\\d first\r\nsecond\r\n\r\n$"));
    EXPECT_TRUE(expected.match(text).hasMatch()) << text.toStdString();
}

TEST(SerialLog, ALinesLeadingTimeAndItsDateAreOneReading)
{
    SimLink s;
    // A clock that moves on a second at every reading: two readings for one line would show.
    DateValue next = *DateValue::fromParts(2026, 3, 5, 14, 7, 9);
    s.link.Now = [&next] {
        const DateValue at = next;
        next = next.addSeconds(1);
        return at;
    };
    s.link.LogWithDate(5541);
    s.link.AddLog(QStringLiteral("plain"));

    QFile file(QDir(s.folder.path()).filePath(QStringLiteral("SerialLog.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first line's prefix and its Date both read 14:07:09 and the next line gets 14:07:10, so
    // each line reads the clock once.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("14:07:09 Serial Port Standby. Date = 3/5/2026 2:07:09 PM\r\n14:07:10 plain\r\n"));
}

// Tests that point the work folder elsewhere; the folder is put back whatever the test did.
class SerialLogFolder : public ::testing::Test
{
  protected:
    void TearDown() override { Globals::WorkFolder = m_saved; }

  private:
    // Taken when the fixture is built, before the test changes the folder.
    QString m_saved = Globals::WorkFolder;
};

TEST_F(SerialLogFolder, WithOrWithoutFinalSeparatorGivesTheSameFile)
{
    QTemporaryDir dir;
    Globals::WorkFolder = dir.path();
    const QString plain = uclTnif::SerialLogPath();
    Globals::WorkFolder = dir.path() + QLatin1Char('/');
    const QString withSeparator = uclTnif::SerialLogPath();
    EXPECT_EQ(plain, withSeparator);
    // Both forms give the log file directly inside the folder.
    EXPECT_EQ(plain, QDir(dir.path()).filePath(QStringLiteral("SerialLog.log")));
}

TEST_F(SerialLogFolder, AnUnwritableLogDoesNotStopTheLink)
{
    SimLink s;
    Globals::WorkFolder = s.folder.filePath(QStringLiteral("missing/folder"));
    s.link.setPortOpen(true);
    EXPECT_TRUE(LinkAccessForTests::DataSend(s.link, uclTnif::BuildFrame("RC,R,", uclTnif::EOT), true));
    // The send still reaches the line once though the log's folder does not exist.
    EXPECT_EQ(s.line->writes().size(), 1);
}

// A log that cannot be written is told once, and again only after it was written in between.
TEST(SerialLog, AnUnwritableLogIsToldOncePerRunOfFailures)
{
    SimLink s;
    QStringList told;
    QObject::connect(&s.link, &uclTnif::SerialLogFailed, [&told](const QString &path) { told << path; });
    const QString log = QDir(s.folder.path()).filePath(QStringLiteral("SerialLog.log"));
    // A folder at the log's path makes every log write fail.
    ASSERT_TRUE(QDir().mkpath(log)); // a folder where the log should be
    s.link.AddLog(QStringLiteral("one"));
    s.link.AddLog(QStringLiteral("two"));
    EXPECT_EQ(told, QStringList{log});
    ASSERT_TRUE(QDir(log).removeRecursively());
    // With the folder gone this write succeeds and ends the run of failures, so the next failure
    // is told again.
    s.link.AddLog(QStringLiteral("three"));
    ASSERT_TRUE(QFile::remove(log));
    ASSERT_TRUE(QDir().mkpath(log));
    s.link.AddLog(QStringLiteral("four"));
    EXPECT_EQ(told, (QStringList{log, log}));
}
