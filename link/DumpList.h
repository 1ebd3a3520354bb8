#pragma once

#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// The memory listing file written from the instrument's "EF,R" dump: a header of comment lines, then
// pages of sixteen 16-byte lines in hexadecimal with their printable characters, then the total time.
namespace DumpList
{

constexpr int PageLines = 16;

// One page as the reply parser collects it: 32 hex digits per line and the line's memory address.
struct Page {
    QStringList lines = QStringList(PageLines);
    QVector<qint32> addresses = QVector<qint32>(PageLines, 0);
    int index = 0; // next free line, 0 to 15

    void clear();
    // Fills lines index..15 with erased memory ("F" x 32), each 16 bytes past the line before it.
    void padFrom(int from);
};

// "41 42 ... FF  FF ... FF   ABC....": 16 hex byte groups (an extra blank after the eighth), two
// blanks, then the bytes as characters with everything outside 32..126 shown as ".".
QString FormatDumpLine(const QString &hexLine);

// The column heading and the dashes line that open every page block (74 characters each).
QString PageHeading();
QString PageRule();

// One data line: the address in six hex digits, a blank, the formatted bytes.
QString PageDataLine(qint32 address, const QString &hexLine);

// Progress text of one page: "Get Dump " first-address "-" last-address, six hex digits each.
QString PageProgressText(const Page &page);

// Elapsed time as "HH:NN:SS" (hours may exceed 23).
QString ElapsedText(qint64 milliseconds);

// The listing file itself. The file is written to a temporary file and only replaces an existing
// listing when it is closed, so a failure part-way leaves the old listing intact.
class File
{
  public:
    File();
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // Starts the file and writes its four header lines; dateText is the present date and time.
    bool open(const QString &path, const QString &dateText);
    bool isOpen() const;
    void writePage(const Page &page);
    // Writes the closing lines and puts the file in place; false when anything could not be written.
    bool close(qint64 elapsedMilliseconds);
    QString errorString() const;

  private:
    void writeLine(const QString &text);
    std::unique_ptr<QSaveFile> file_;
    QString error_;
};

} // namespace DumpList
