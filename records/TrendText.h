#pragma once

#include "core/DateValue.h"
#include "records/LogFields.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The text-line form of trend logs: a line of fixed columns (counted from 1), record lines naming a
// log number and a record type, continuation lines of run-length coded sample words.
namespace TrendText
{
// The text without the characters whose code is below 32 or above 127.
QString StripControlChars(const QString &text);
// count characters from the 1-based column (fewer at the end of the line).
QString Mid(const QString &line, int column, int count);
bool Numeric(const QString &text);
// The whole number of a numeric field; nothing for any other text.
std::optional<int> Whole(const QString &text);

// A start line's date (columns 5-10, yymmdd), time (11-16, hhnnss) and interval (17-20). The fields
// that read are stored unless test; false when any of them did not.
bool ReadStartLine(const QString &line, bool test, LogHeaderFields &header);

// A gas definition line (slots 4 and 5). The records keep no entries for these slots, so the values
// are checked and passed over. False for a line shorter than 69 characters or a fitted slot whose full
// scale or resolution is not numeric.
bool CheckGasDefinitions(const QString &line);

// The four-digit hexadecimal sample words of a continuation line.
QStringList SampleWords(const QString &line);
// A sample word of a gas: FEFE FEValue, FFFF NoValue, NoValue for a gas without a name (or without
// settings), else the word's number scaled by the gas's decimal places.
float WordValue(const QString &word, const GasListEntry *gas);

// Opens a trend file for writing the samples of a line; false, with the serial-log line of a failure
// of the routine written, when there is no file to open.
bool OpenForSamples(QFile &file, const QString &routine);
// The serial-log line of a sample that could not be written: "<<< error catch in routine() >>> n:text".
void NoteSampleFailure(const QFile &file, const QString &routine);

// Where the next sample word of a continuation line goes: its record (from 1) and its time.
struct SamplePlace {
    qint32 record = 0;
    DateValue time;
};
// Writes the sample words of a continuation line into gas slot `slot` of the trend file at `path`
// through a buffer, then completes the file's last record. `next` is asked once per word, in order,
// for the word's place; nothing passes the word over. False, with the serial-log line of a failure of
// the routine written, when the file cannot be opened or written; the words before a failure stay.
bool WriteSampleWords(const QString &path, const QString &routine, qint16 slot, const QString &line,
                      const GasListEntry *gas, const std::function<std::optional<SamplePlace>()> &next);

// A serial-log line made of a fixed text and an outside line: the line filtered first, so it cannot
// add lines of its own.
QString LogLine(const QString &text, const QString &line);
} // namespace TrendText
