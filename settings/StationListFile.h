#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The station list file: 128 lines of station number, "," and name, each ended by CR LF, no header.
// Reading takes a line's fields split at "," and TAB (empty fields dropped), ignores the first and
// joins the others with "," into the name; lines fill stations 1 to 128 in file order.
namespace StationListFile
{
inline constexpr int Stations = 128;
inline const QString DefaultName = QStringLiteral("Station.csv");
// The longest line taken, in bytes: far more than a station number and a name (even one too long,
// which is read and marked), far less than a file that is not a station list.
inline constexpr int MaxLineBytes = 512;

// The file's bytes for these names (missing names are written empty, names past 128 are left out).
QByteArray Text(const QStringList &names);
// Writes the file through a temporary file renamed over the old one; false with the reason when it
// failed, the old file then unchanged.
bool Write(const QString &path, const QStringList &names, QString *error);

struct ReadResult {
    QStringList names;  // one per line read, at most 128
    bool ok = true;     // false: reading stopped at line `names.size() + 1` (or the file failed)
    QString error;      // the reason when not ok
    bool opened = true; // false: the file could not be opened or read at all
};
// The names of the file's lines, read as UTF-8 (with or without its byte-order mark) or else in the
// instrument's codec. A line of more than 51 fields or of more than MaxLineBytes stops the reading
// there; the lines before it are kept.
ReadResult ReadText(const QByteArray &bytes);
ReadResult Read(const QString &path);
} // namespace StationListFile
