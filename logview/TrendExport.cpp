/*
 * Writes trend records as separated text lines. IntervalText builds the property and gas summary
 * block and hands it to the sink as one group. It then walks samples and events in time order and
 * hands each row over as its own group, carrying the current range from range-change events into
 * the units of later samples. AlarmText builds the same kind of header plus its samples into one
 * string. Only slots 0 and 1 become columns; slot 4 only adds to the event cells of column 0.
 */
#include "logview/TrendExport.h"

#include "logview/BrowseTexts.h"
#include "logview/ExportLines.h"
#include "logview/TrendGas.h"
#include "core/LogKindRegistry.h"
#include "core/modGasCommon.h"
#include "core/GasCaption.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <array>

namespace
{
// Rows between two progress reports of an interval-trend export.
constexpr qint64 ProgressRows = 1024;
using modGasCommon::NoReadingText;
using modGasCommon::NoValue;
constexpr int Slots = 5;

using modMain::LoadMessage;

using BrowseTexts::YmdHms;

// The gas rows of the summary as lines: the captions line, then one line per gas (slots 0 and 1).
void AddGasLines(ExportLines &out, const clsLogRecord &record, const QList<TrendGasRows::Row> &rows)
{
    // Build gives rows whose column 0 is the caption and whose columns 1 and 2 are the two gases.
    // The loop turns those columns into lines, and value() leaves an empty field where a row is
    // short.
    const QList<QStringList> table = TrendGasRows::Build(record, rows, 2);
    for (int column = 0; column <= 2; ++column) {
        QStringList line;
        for (const QStringList &row : table)
            line << row.value(column);
        out.Add(line);
    }
}

std::array<TrendGas, Slots> ExportSlotsOf(const clsLogRecord &record)
{
    std::array<TrendGas, Slots> gases;
    for (int g = 0; g < Slots; ++g)
        gases[size_t(g)] = TrendGas::Of(record, g);
    return gases;
}

// The value cell of a reading: one field (value and unit) or two (value, unit) with the unit column.
void AddValueCell(QStringList &fields, double value, const TrendGas &slot, qint16 range, bool unitColumn)
{
    const QString text = slot.ReadingText(value);
    // The unit is added only to a text that reads as a number, so state texts carry none; with
    // unitColumn the unit still takes a field, left empty.
    const bool numeric = BrowseTexts::ReadsAsNumber(text);
    const QString unit =
        numeric ? modGasCommon::UnitSuffix(range, slot.ratio, value, slot.full, QString(), slot.unit) : QString();
    if (unitColumn)
        fields << text << unit;
    else
        fields << text + unit;
}

QStringList ColumnHeader(const clsLogRecord &record, bool unitColumn)
{
    // Only gas 0 gets an empty unit-column heading after it.
    QStringList heading{LoadMessage(5620), LoadMessage(5621), modGasCommon::GasCaption(&record, 0)};
    if (unitColumn)
        heading << QString();
    heading << modGasCommon::GasCaption(&record, 1);
    return heading;
}

void PropertyLines(ExportLines &out, const clsLogRecord &record, const QString &title, int dateMessage,
                   const QString &dateText)
{
    out.Add({title});
    out.Add({LoadMessage(5604), LoadMessage(5605)});
    out.Add({LoadMessage(5606), record.GasBaseInfo(BaseInfoField::Names).toString()});
    out.Add({LoadMessage(dateMessage), dateText});
    out.Add({LoadMessage(5608), record.GasBaseInfo(BaseInfoField::SerialNo).toString()});
    out.Add({LoadMessage(5609), record.GasBaseInfo(BaseInfoField::StationID).toString()});
    out.Add({LoadMessage(5610), record.GasBaseInfo(BaseInfoField::UserID).toString()});
}

double EventCode(const clsInterval &record, int gas, qint32 row)
{
    const QVariant code = record.GasEvent(qint16(gas), row);
    return code.isValid() ? code.toDouble() : NoValue;
}

// The event cell of column c of event row e.
QString EventCell(const clsInterval &record, const std::array<TrendGas, Slots> &gases, int c, qint32 e, bool debug)
{
    const double code = EventCode(record, c, e);
    // Range-change codes show as the no-reading text unless debug mode asks for the code itself.
    QString cell = LogKindRegistry::IsRangeCode(code) && !debug
                       ? NoReadingText
                       : modGasCommon::FormatGasValue(code, gases[size_t(c)].places);
    if (c != 0)
        return cell;
    // Column 0 folds in slot 4 when its code is below -101. For an alarm state or failure, slot
    // 4's text either replaces a no-reading cell (with slot 4's unit in angle brackets) or follows
    // the cell after a slash. Otherwise its text only replaces a no-reading cell.
    const double slot4 = EventCode(record, 4, e);
    if (slot4 >= -101.0)
        return cell;
    const QString t = modGasCommon::FormatGasValue(slot4, gases[4].places);
    const modGasCommon::ValueKind kind = modGasCommon::ValueKindOf(slot4);
    const bool stateOrFailure = kind == modGasCommon::AlarmStateKind || kind == modGasCommon::FailureKind;
    if (cell == NoReadingText)
        return stateOrFailure ? t + u'<' + gases[4].unit + u'>' : t;
    return stateOrFailure ? cell + u'/' + t : cell;
}

} // namespace

namespace TrendExport
{
bool IntervalText(const clsInterval &record, int kind, const Options &options, const GroupSink &sink)
{
    const bool barHole = kind == BarHole;
    const std::array<TrendGas, Slots> gases = ExportSlotsOf(record);
    ExportLines out(options.separator);

    // The sampling text is the start date, then message 5676, then the last date only when one is
    // stored; otherwise it ends right after the message text.
    QString sampling = YmdHms(record.GasBaseInfo(BaseInfoField::Dates)) + LoadMessage(5676);
    const std::optional<DateValue> last = VariantValues::Date(record.GasBaseInfo(BaseInfoField::Last));
    if (last && *last != NoDate)
        sampling += last->toYmdHms();
    PropertyLines(out, record,
                  QLatin1String(LogKindRegistry::Find(kind)->exportTitle),
                  5607, sampling);
    if (barHole)
        out.Add({NoReadingText, NoReadingText});
    else
        out.Add({LoadMessage(5611), QString::number(qint64(record.DataCount()) + record.EventCount())});
    out.Add({LoadMessage(5612), record.GasBaseInfo(BaseInfoField::Interval).toString()});
    AddGasLines(out, record, TrendGasRows::IntervalRows);
    out.AddEmpty();
    // A bar hole ends after the summary, with no column heading and no rows.
    if (barHole) {
        // The group ends with its empty line, and its write with one line end more.
        out.AddEmpty();
        return sink(out.Take());
    }
    out.Add(ColumnHeader(record, options.unitColumn));
    // The header block is the first group; a refusal here stops the export before any row.
    if (!sink(out.Take()))
        return false;

    // Units start in the LEL range until a range-change event in slot 0 changes it.
    qint16 range = LogKindRegistry::LelRangeCode;
    qint64 number = 0;
    qint64 walked = 0;
    const qint64 total = qint64(record.DataCount()) + record.EventCount();
    qint32 dataCursor = 0;
    qint32 eventCursor = 0;
    // NextInOrder advances the two cursors and returns k > 0 for sample k-1, k < 0 for event -k-1,
    // and 0 to end the walk.
    for (qint32 k = record.NextInOrder(dataCursor, eventCursor); k != 0;
         k = record.NextInOrder(dataCursor, eventCursor)) {
        // walked counts every step, skipped range rows included; progress fires at 1024, 2048 and
        // so on.
        if (options.progress && ++walked % ProgressRows == 0)
            options.progress(walked, total);
        QStringList fields;
        if (k > 0) {
            const qint32 i = k - 1;
            fields << QString::number(++number) << record.DateTimes(i).toYmdHms();
            for (int c = 0; c < 2; ++c)
                AddValueCell(fields, record.GasValue(qint16(c), i).toDouble(), gases[size_t(c)], range,
                             options.unitColumn);
        } else {
            const qint32 e = -k - 1;
            const double slot0 = EventCode(record, 0, e);
            if (LogKindRegistry::IsRangeCode(slot0)) {
                range = qint16(slot0);
                // Outside debug mode, the range change only sets the units of later samples and
                // takes no row number.
                if (!options.debugMode)
                    continue;
            }
            fields << QString::number(++number) << record.EventDateTimes(e).toYmdHms();
            for (int c = 0; c < 2; ++c) {
                // With the unit column, an empty field stands before each event cell, so event
                // cells sit one field to the right of sample values.
                if (options.unitColumn)
                    fields << QString();
                fields << EventCell(record, gases, c, e, options.debugMode);
            }
        }
        out.Add(fields);
        // Each row is its own group, so a refused write stops the export at that row.
        if (!sink(out.Take()))
            return false;
    }
    return true;
}

QString AlarmText(const clsAlarm &record, const Options &options)
{
    const std::array<TrendGas, Slots> gases = ExportSlotsOf(record);
    ExportLines out(options.separator);
    PropertyLines(out, record, QLatin1String(LogKindRegistry::Find(AlarmTrend)->exportTitle), 5616,
                  YmdHms(record.GasBaseInfo(BaseInfoField::Dates)));
    out.Add({LoadMessage(5611), QString::number(record.DataCount())});
    out.Add({LoadMessage(5612), record.GasBaseInfo(BaseInfoField::Interval).toString()});
    AddGasLines(out, record, TrendGasRows::AlarmRows);
    out.AddEmpty();
    out.Add(ColumnHeader(record, options.unitColumn));
    // The number of rows is capped to [0, Samples], while the Data Count line shows DataCount
    // unclamped.
    const qint32 samples = qBound(0, record.DataCount(), qint32(clsAlarm::Samples));
    for (qint32 i = 0; i < samples; ++i) {
        QStringList fields{QString::number(i + 1), record.DateTimes(i).toYmdHms()};
        for (int c = 0; c < 2; ++c)
            AddValueCell(fields, record.value(qint16(c), i), gases[size_t(c)], LogKindRegistry::LelRangeCode, options.unitColumn);
        out.Add(fields);
    }
    return out.Text();
}
} // namespace TrendExport
