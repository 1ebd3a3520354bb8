#include "print/PrintKinds.h"

#include "core/DatabaseSchema.h"
#include "core/LogKindRegistry.h"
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
    const auto *trend = dynamic_cast<const clsInterval *>(&record);
    return trend ? qint64(trend->DataCount()) + trend->EventCount() : 0;
}
qint64 AlarmCount(const clsLogRecord &record)
{
    const auto *trend = dynamic_cast<const clsAlarm *>(&record);
    return trend ? trend->DataCount() : 0;
}

constexpr std::array<Row, 10> Rows = {{
    {IntervalTrend, &frmPrint::PrintTrendReport, IntervalCount},
    {BarHole, &frmPrint::PrintSummary, IntervalCount},
    {AlarmTrend, &frmPrint::PrintTrendReport, AlarmCount},
    {CalibrationHistory, &frmPrint::PrintHistory, nullptr},
    {BumpTest, &frmPrint::PrintHistory, nullptr},
    {SnapShotData, &frmPrint::PrintTrendReport, nullptr},
    {AlarmEvents, &frmPrint::PrintEventReport, nullptr},
    {TroubleEvents, &frmPrint::PrintEventReport, nullptr},
    {PowerEvents, &frmPrint::PrintEventReport, nullptr},
    {SensorChangeHistory, &frmPrint::PrintEventReport, nullptr},
}};
} // namespace

const Row *Find(qint32 type)
{
    return LogKindRegistry::RowOf(Rows, type);
}
} // namespace PrintKinds

bool frmPrint::PrintBody(PrintSurface &surface)
{
    // A kind without a row gets the event report, which says it has nothing to print.
    const PrintKinds::Row *row = PrintKinds::Find(m_dataType);
    return (this->*(row ? row->body : &frmPrint::PrintEventReport))(surface);
}

qint64 frmPrint::SummaryDataCount() const
{
    const PrintKinds::Row *row = PrintKinds::Find(m_dataType);
    return row && row->dataCount && m_record ? row->dataCount(*m_record) : 0;
}

bool frmPrint::AlarmSampledAsInterval() const
{
    return m_dataType == AlarmTrend && m_record && m_record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
}
