/*
 * Turns dump pages into fixed-width listing text and writes that text through a QSaveFile. A Page
 * collects sixteen hex lines and their addresses. File::open writes the header; writePage adds a
 * heading, a dash rule, sixteen data lines and a blank line; close adds the time line and commits.
 * Every write goes through writeLine, which keeps the first error message so that close can report
 * it.
 */
#include "link/DumpList.h"

namespace DumpList
{

namespace
{
constexpr int LineHexDigits = 32;

// Masks to the low 24 bits and pads to six upper-case digits, so 0x800 gives "000800" and -1 gives
// "FFFFFF".
QString hex6(qint32 value)
{
    return QStringLiteral("%1").arg(quint32(value) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}
} // namespace

void Page::clear()
{
    lines = QStringList(PageLines);
    addresses = QVector<qint32>(PageLines, 0);
    index = 0;
}

void Page::padFrom(int from)
{
    for (int i = qMax(from, 0); i < PageLines; ++i) {
        lines[i] = QString(LineHexDigits, QLatin1Char('F'));
        addresses[i] = (i > 0 ? addresses[i - 1] : 0) + 16;
    }
}

QString FormatDumpLine(const QString &hexLine)
{
    QString bytes;
    QString chars;
    for (int i = 0; i < 16; ++i) {
        // Short or non-hex input still fills a two-character cell: mid returns fewer characters,
        // leftJustified pads them with blanks, and a failed toInt shows the byte as '.'.
        const QString pair = hexLine.mid(i * 2, 2).toUpper();
        bool ok = false;
        const int value = pair.toInt(&ok, 16);
        bytes += pair.leftJustified(2, QLatin1Char(' ')) + QLatin1Char(' ');
        if (i == 7)
            bytes += QLatin1Char(' ');
        chars += (ok && value >= 32 && value <= 126) ? QChar(value) : QLatin1Char('.');
    }
    // Each cell ends in a blank, so three blanks come before the characters. Sixteen cells of 3
    // plus the extra blank make 49, and adding 2 and 16 makes 67. The address and its blank bring
    // the line to 74, the width of the heading and the rule.
    return bytes + QStringLiteral("  ") + chars;
}

QString PageHeading()
{
    return QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   ");
}

QString PageRule()
{
    return QString(74, QLatin1Char('-'));
}

QString PageDataLine(qint32 address, const QString &hexLine)
{
    return hex6(address) + QLatin1Char(' ') + FormatDumpLine(hexLine);
}

QString PageProgressText(const Page &page)
{
    // The last line's address plus 15 is the page's last byte, so addresses 0x800..0x8F0 read
    // "000800-0008FF".
    return QStringLiteral("Get Dump ") + hex6(page.addresses.first()) + QLatin1Char('-') +
           hex6(page.addresses.last() + 15);
}

QString ElapsedText(qint64 milliseconds)
{
    // Negative times count as zero, and hours do not wrap at 24. For example, 3,723,000 ms is 3723
    // s, which reads 01:02:03.
    const qint64 seconds = qMax<qint64>(milliseconds, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

File::File() = default;
File::~File() = default;

bool File::open(const QString &path, const QString &dateText)
{
    error_.clear();
    file_ = std::make_unique<QSaveFile>(path);
    // On failure the file object is dropped, so isOpen, writePage and close all see no file.
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = file_->errorString();
        file_.reset();
        return false;
    }
    writeLine(QStringLiteral(";\tVQ-3500 Data Logger Program"));
    writeLine(QStringLiteral(";\tFlush ROM Dump (EF) List ") + dateText);
    writeLine(QStringLiteral(";\tQuorlex Co.,Ltd."));
    writeLine(QString());
    return true;
}

bool File::isOpen() const
{
    return file_ != nullptr;
}

void File::writePage(const Page &page)
{
    if (!file_)
        return;
    writeLine(PageHeading());
    writeLine(PageRule());
    for (int i = 0; i < PageLines; ++i)
        writeLine(PageDataLine(page.addresses.at(i), page.lines.at(i)));
    writeLine(QString());
}

bool File::close(qint64 elapsedMilliseconds)
{
    if (!file_)
        return false;
    writeLine(QString());
    writeLine(QStringLiteral(";\tTotal Download Time = ") + ElapsedText(elapsedMilliseconds));
    // QSaveFile's commit fails when an earlier write failed. The message from the first failed
    // write is kept in preference to commit's own.
    const bool ok = file_->commit();
    if (!ok && error_.isEmpty())
        error_ = file_->errorString();
    // Dropping the file makes a second close return false.
    file_.reset();
    return ok;
}

QString File::errorString() const
{
    return error_;
}

void File::writeLine(const QString &text)
{
    // Callers must check file_ first. Lines are written as Latin-1 with CR LF endings.
    if (file_->write(text.toLatin1() + "\r\n") < 0 && error_.isEmpty())
        error_ = file_->errorString();
}

} // namespace DumpList
