/*
 * Reads the fixed-column text lines of trend logs and writes the sample words of continuation
 * lines into a trend file. Mid, Whole and Numeric pick and parse single fields. ReadStartLine and
 * CheckGasDefinitions use them to judge header lines. SampleWords expands a run-length coded line
 * into four-character hex words and WordValue turns each word into a float. WriteSampleWords puts
 * those values through a TrendFileWriter at places a caller's callback supplies, then completes
 * the file's last record, and reports an open or write failure to the serial log through
 * NoteSampleFailure.
 */
#include "records/TrendText.h"

#include "core/Numbers.h"
#include "core/TrendFileWriter.h"
#include "core/modGasCommon.h"
#include "core/modRunLength.h"
#include "records/SerialLogLine.h"
#include "records/TrendFiles.h"
#include "records/TrendSamples.h"

namespace TrendText
{

QString StripControlChars(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // Each UTF-16 code unit is tested on its own, so codes 32 through 127 inclusive are kept and
    // every other unit is dropped, including the halves of a surrogate pair.
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 127)
            kept.append(c);
    }
    return kept;
}

QString Mid(const QString &line, int column, int count)
{
    // Converts the 1-based column to QString's 0-based index: Mid("ABCD2412", 5, 2) reads indexes
    // 4 and 5 and gives "24", and a start past the end gives an empty string.
    return line.mid(column - 1, count);
}

bool Numeric(const QString &text)
{
    return Numbers::isNumeric(text);
}

std::optional<int> Whole(const QString &text)
{
    const auto number = Numbers::parseNumber(text);
    // The range test keeps the cast within int, and the cast truncates toward zero, so 2.7 becomes
    // 2.
    if (!number || *number < -2147483648.0 || *number > 2147483647.0)
        return std::nullopt;
    return static_cast<int>(*number);
}

bool ReadStartLine(const QString &line, bool test, LogHeaderFields &header)
{
    // Example: with "241231" in columns 5-10, "235959" in 11-16 and "0060" in 17-20, the result is
    // 2024-12-31 plus 86399 seconds, with an interval of 60.
    const auto yy = Whole(Mid(line, 5, 2)), mm = Whole(Mid(line, 7, 2)), dd = Whole(Mid(line, 9, 2));
    const std::optional<DateValue> date =
        yy && mm && dd ? DateValue::fromParts(2000 + *yy, *mm, *dd) : std::optional<DateValue>();
    if (date && !test)
        header.Dates = *date;
    const auto hh = Whole(Mid(line, 11, 2)), nn = Whole(Mid(line, 13, 2)), ss = Whole(Mid(line, 15, 2));
    const bool time = hh && nn && ss && *hh >= 0 && *hh < 24 && *nn >= 0 && *nn < 60 && *ss >= 0 && *ss < 60;
    // The seconds are added to whatever Dates already holds, so when the date failed to read they
    // shift the previous date.
    if (time && !test)
        header.Dates = header.Dates.addSeconds(*hh * 3600.0 + *nn * 60.0 + *ss);
    const auto interval = Whole(Mid(line, 17, 4));
    if (interval && !test)
        header.Interval = *interval;
    // Fields that did read are already stored before a false return.
    return date && time && interval;
}

bool CheckGasDefinitions(const QString &line)
{
    // Shorter lines are refused before either slot is looked at.
    if (line.size() < 69)
        return false;
    const QString slot4 = Mid(line, 5, 3);
    // A slot code of all asterisks or all blanks counts as not fitted, and its numbers are not
    // checked.
    const bool fitted4 = slot4 != QStringLiteral("***") && slot4 != QStringLiteral("   ");
    const bool good4 = !fitted4 || (Numeric(Mid(line, 47, 5)) && Numeric(Mid(line, 52, 5)));
    const QString slot5 = Mid(line, 57, 4);
    const bool fitted5 = slot5 != QStringLiteral("****") && slot5 != QStringLiteral("    ");
    const bool good5 = !fitted5 || (Numeric(Mid(line, 61, 5)) && Numeric(Mid(line, 66, 5)));
    return good4 && good5;
}

QStringList SampleWords(const QString &line)
{
    // Trailing characters that do not make a whole word are dropped by the i + 4 test: ten hex
    // digits give two words.
    const QString hex = modRunLength::DecodeRunLength(line);
    QStringList words;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        words << hex.mid(i, 4);
    return words;
}

float WordValue(const QString &word, const GasListEntry *gas)
{
    // The markers are tested before the gas, so FEFE gives FEValue even for a null or unnamed gas.
    if (word.compare(QStringLiteral("FEFE"), Qt::CaseInsensitive) == 0)
        return modGasCommon::FEValue;
    if (word.compare(QStringLiteral("FFFF"), Qt::CaseInsensitive) == 0 || !gas || gas->Name.isEmpty())
        return modGasCommon::NoValue;
    bool ok = false;
    // Text that is not hexadecimal leaves ok false and gives NoValue. Four hex digits always fit
    // quint16.
    const uint raw = word.toUInt(&ok, 16);
    return ok ? TrendSamples::ScaledSample(quint16(raw), gas->Point) : modGasCommon::NoValue;
}

bool OpenForSamples(QFile &file, const QString &routine)
{
    // An empty file name skips open, so the failure line reports "no trend file named" rather than
    // a Qt error text.
    if (!file.fileName().isEmpty() && file.open(QIODevice::ReadWrite))
        return true;
    NoteSampleFailure(file, routine);
    return false;
}

void NoteSampleFailure(const QFile &file, const QString &routine)
{
    SetSerialLog(
        QStringLiteral("<<< error catch in %1() >>> %2:%3")
            .arg(routine)
            .arg(int(file.error()))
            .arg(file.fileName().isEmpty() ? QStringLiteral("no trend file named") : file.errorString()));
}

bool WriteSampleWords(const QString &path, const QString &routine, qint16 slot, const QString &line,
                      const GasListEntry *gas, const std::function<std::optional<SamplePlace>()> &next)
{
    QFile file(path);
    if (!OpenForSamples(file, routine))
        return false;
    bool written = true;
    {
        TrendFileWriter writer(file);
        for (const QString &word : SampleWords(line)) {
            // next is asked once for every word, even one it then skips, so the callback's own
            // count stays in step with the words.
            const std::optional<SamplePlace> place = next();
            if (place && !writer.Put(place->record, slot, WordValue(word, gas), place->time)) {
                written = false;
                break;
            }
        }
        // Flush runs even after a failed Put, so the words put before the failure reach the file.
        written = writer.Flush() && written;
    }
    // The short-circuit skips CompleteLastRecord once writing has failed.
    if (!written || !TrendFiles::CompleteLastRecord(file)) {
        NoteSampleFailure(file, routine);
        return false;
    }
    return true;
}

QString LogLine(const QString &text, const QString &line)
{
    return text + StripControlChars(line);
}

} // namespace TrendText
