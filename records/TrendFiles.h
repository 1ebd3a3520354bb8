#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The files of a stored trend beside the database rows: the trend data file's record count and the
// raw-data CSV a reload writes while ExportRawData is on.
namespace TrendFiles
{
// The file's length in 28-byte records, rounded to the nearest whole number (a half to the even one);
// 0 for a missing file or an empty path.
qint64 RecordCount(const QString &path);
// Extends a trend file that ends inside a record to the record's end with zero bytes (slots never
// written), so its last sample counts as a whole record. False when the file cannot be extended.
bool CompleteLastRecord(QFileDevice &file);
// Opens an existing trend file for reading. A missing file is no failure: it holds no records.
enum class Opened { Missing, Open, Failed };
Opened OpenForReading(QFile &file);
// WorkFolder/<the log name made safe>.csv.
QString RawCsvPath(const QString &names);
// Writes the lines, each ended by CR LF, replacing the file whole; false when it cannot be written.
bool WriteRawCsv(const QString &path, const QStringList &lines);
// A value as the plain decimal text of a single (up to seven significant digits).
QString ValueText(float value);
// Catalogue id of the serial-log line of a reload that cut the trend's rows at the table's size.
inline constexpr int RowsCutMessage = 9300;
} // namespace TrendFiles
