/*
 * Holds one fixed row per print kind, naming the frmPrint body method, the count function, the
 * date line, whether the count is shown, the gas rows, the data-table style and the graph flag.
 * All and Find expose the table. frmPrint::KindRow looks up the row for m_dataType, and the
 * frmPrint methods below read single fields from that row. Each of them has a fallback for a type
 * with no row and for a record that is absent.
 */
#include "print/PrintKinds.h"

#include "core/DatabaseSchema.h"
#include "core/LogKindRegistry.h"
#include "logview/TrendGas.h"
#include "print/frmPrint.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <array>

namespace PrintKinds
{
namespace
{
// An interval trend counts its data rows and its event rows.
qint64 IntervalCount(const clsLogRecord &record)
{
    // The cast gives null for a record that is not a clsInterval, so such a record counts 0.
    // DataCount is widened before the addition, so the sum is done in 64 bits.
    const auto *trend = dynamic_cast<const clsInterval *>(&record);
    return trend ? qint64(trend->DataCount()) + trend->EventCount() : 0;
}
qint64 AlarmCount(const clsLogRecord &record)
{
    // Only data rows count here. A record that is not a clsAlarm counts 0.
    const auto *trend = dynamic_cast<const clsAlarm *>(&record);
    return trend ? trend->DataCount() : 0;
}

using enum SummaryDate;
using enum DataTable;
// Fields follow the order of Row: type, body, dataCount, date, countShown, gasRows, table,
// graphReport. Only the AlarmTrend row sets graphReport.
constexpr std::array<Row, 10> Rows = {{
    {IntervalTrend, &frmPrint::PrintTrendReport, IntervalCount, Span, true, &TrendGasRows::IntervalRows, StateCells,
     false},
    {BarHole, &frmPrint::PrintSummary, IntervalCount, Span, false, &TrendGasRows::IntervalRows, StateCells, false},
    {AlarmTrend, &frmPrint::PrintTrendReport, AlarmCount, AlarmMoment, true, &TrendGasRows::AlarmRows,
     AlarmMomentRule, true},
    {CalibrationHistory, &frmPrint::PrintHistory, nullptr, Start, false, nullptr, None, false},
    {BumpTest, &frmPrint::PrintHistory, nullptr, Start, false, nullptr, None, false},
    {SnapShotData, &frmPrint::PrintTrendReport, nullptr, Start, false, nullptr, FirstGasReading, false},
    {AlarmEvents, &frmPrint::PrintEventReport, nullptr, Start, false, nullptr, None, false},
    {TroubleEvents, &frmPrint::PrintEventReport, nullptr, Start, false, nullptr, None, false},
    {PowerEvents, &frmPrint::PrintEventReport, nullptr, Start, false, nullptr, None, false},
    {SensorChangeHistory, &frmPrint::PrintEventReport, nullptr, Start, false, nullptr, None, false},
}};
} // namespace

std::span<const Row> All()
{
    return Rows;
}

const Row *Find(qint32 type)
{
    return LogKindRegistry::RowOf(Rows, type);
}
} // namespace PrintKinds

const PrintKinds::Row *frmPrint::KindRow() const
{
    return PrintKinds::Find(m_dataType);
}

bool frmPrint::IsGraphReport() const
{
    const PrintKinds::Row *row = KindRow();
    // A row without graphReport never gives a graph report, whatever the print type.
    return m_printType != 0 && row && row->graphReport;
}

bool frmPrint::PrintBody(PrintSurface &surface)
{
    // A kind without a row gets the event report, which says it has nothing to print.
    const PrintKinds::Row *row = KindRow();
    // Calls the member function pointer on this frame.
    return (this->*(row ? row->body : &frmPrint::PrintEventReport))(surface);
}

qint64 frmPrint::SummaryDataCount() const
{
    const PrintKinds::Row *row = KindRow();
    // Zero when the kind has no row, its row has no count function, or no record is set.
    return row && row->dataCount && m_record ? row->dataCount(*m_record) : 0;
}

bool frmPrint::AlarmSampledAsInterval() const
{
    const PrintKinds::Row *row = KindRow();
    // Only the AlarmTrend row has the AlarmMoment date, so every other kind gives false before the
    // record is read.
    return row && row->date == PrintKinds::SummaryDate::AlarmMoment && m_record &&
           m_record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
}
