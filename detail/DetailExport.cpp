/*
 * Turns an alarm record into delimited export text for its first two gas slots. SeparatorOf and
 * UnitColumnOf map the save dialog's file type to a separator and to whether units get fields of
 * their own. BuildDetailText feeds rows to ExportLines, which joins each row's fields with that
 * separator. The text has a title, property rows, one row of warning and alarm points per gas, an
 * empty line, a heading and one row per sample.
 */
#include "detail/DetailExport.h"

#include "logview/ExportLines.h"
#include "logview/TrendGas.h"
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "detail/DetailGas.h"
#include "records/clsAlarm.h"

#include <array>

namespace
{
constexpr int ExportSlots = 2;
} // namespace

using namespace DetailFields;

namespace DetailExport
{

// File type 2 gives a tab; every other value gives a comma, including 0 or a negative number.
QString SeparatorOf(int filterIndex)
{
    return filterIndex == 2 ? QStringLiteral("\t") : QStringLiteral(",");
}

// Types 4 and up give units a field of their own; types 1 to 3, including the tab type 2, join the
// unit to the reading.
bool UnitColumnOf(int filterIndex)
{
    return filterIndex > 3;
}

QString BuildDetailText(const clsAlarm &record, const QString &separator, bool unitColumn)
{
    // gases[g] and captions[g] describe the same slot, so the loops below can index both by g.
    std::array<TrendGas, ExportSlots> gases{TrendGas::Of(record, 0), TrendGas::Of(record, 1)};
    const QStringList captions{modGasCommon::GasCaption(&record, 0), modGasCommon::GasCaption(&record, 1)};
    // The record keeps the enable flag of its first gas only.
    gases[1].enable = false;

    // Each Add call makes one line of the text.
    ExportLines out(separator);
    out.Add({QStringLiteral("VQ-3500 Data Sample (Alarm Trend)")});
    out.Add({modMain::LoadMessage(5604), modMain::LoadMessage(5605)});
    out.Add({modMain::LoadMessage(5606), record.GasBaseInfo(Names).toString()});
    // DateText gets ymd true, so the date is written as yyyy/mm/dd hh:nn:ss rather than in the
    // general date form.
    out.Add({modMain::LoadMessage(5616), DetailFields::DateText(record.GasBaseInfo(Dates), true)});
    out.Add({modMain::LoadMessage(5608), record.GasBaseInfo(SerialNo).toString()});
    out.Add({modMain::LoadMessage(5609), record.GasBaseInfo(StationID).toString()});
    out.Add({modMain::LoadMessage(5610), record.GasBaseInfo(UserID).toString()});
    // The count is written as the record reports it; the sample loop below runs qMax(0, count)
    // times.
    out.Add({modMain::LoadMessage(5611), QString::number(record.DataCount())});
    out.Add({modMain::LoadMessage(5612), DetailFields::NumberText(record.GasBaseInfo(Interval))});
    out.Add({modMain::LoadMessage(5750), modMain::LoadMessage(5642), modMain::LoadMessage(5643)});
    for (int g = 0; g < ExportSlots; ++g) {
        const TrendGas &gas = gases[std::size_t(g)];
        // PointText writes "-----" unless gas.Enabled(); slot 1 had its enable flag cleared above.
        out.Add({captions[g], PointText(gas, gas.warning), PointText(gas, gas.alarm)});
    }
    // The empty line parts the properties from the sample table.
    out.AddEmpty();

    // With unitColumn, an empty heading stands over slot 0's unit field, so slot 1's caption stays
    // above slot 1's reading.
    QStringList heading{modMain::LoadMessage(5620), modMain::LoadMessage(5621), captions[0]};
    if (unitColumn)
        heading << QString();
    heading << captions[1];
    out.Add(heading);

    // Sample numbers start at 1 for index 0.
    for (int i = 0; i < qMax(0, record.DataCount()); ++i) {
        QStringList row{QString::number(i + 1), record.DateTimes(i).toYmdHms()};
        for (int g = 0; g < ExportSlots; ++g) {
            const TrendGas &gas = gases[std::size_t(g)];
            const float v = record.value(qint16(g), i);
            const QString reading = gas.ReadingText(v);
            // UnitAfter is empty when the reading is no number, so a marker text gets no unit.
            const QString unit = UnitAfter(gas, v);
            // Example: reading "12.5" with unit " %LEL" gives the two fields "12.5" and " %LEL"
            // with unitColumn, else the one field "12.5 %LEL".
            if (unitColumn)
                row << reading << unit;
            else
                row << reading + unit;
        }
        out.Add(row);
    }
    return out.Text();
}

} // namespace DetailExport
