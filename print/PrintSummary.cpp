// The printed log summary: the properties of a trend or snap-shot log and, for trends, the per-gas
// statistics and alarm points, at the top of the first page.
#include "core/Messages.h"
#include "graph/PrintSurface.h"
#include "logview/TrendGas.h"
#include "print/PrintKinds.h"
#include "print/frmPrint.h"
#include "records/LogRecord.h"
#include "records/VariantValues.h"

namespace
{
using modMain::LoadMessage;

// A value that does not hold a date prints as NoDate formats.
QString GeneralDate(const QVariant &value)
{
    return VariantValues::Date(value).value_or(NoDate).toGeneralDate();
}

// Prints the start date, then the separator message 5676, then the end date only when Last holds
// one. A trend with no end date therefore ends with the separator, as in "3/1/2024 8:00:00 AM to
// ".
QString TimeSpan(const clsLogRecord &record)
{
    const DateValue last = VariantValues::Date(record.GasBaseInfo(BaseInfoField::Last)).value_or(NoDate);
    QString text = GeneralDate(record.GasBaseInfo(BaseInfoField::Dates)) + LoadMessage(5676);
    if (last != NoDate)
        text += last.toGeneralDate();
    return text;
}

QString PlainText(const QVariant &value)
{
    return value.toString();
}
} // namespace

// Fails with message 9429 when there is no record; otherwise prints with the engine's own data
// count.
bool frmPrint::PrintSummary(PrintSurface &surface)
{
    const clsLogRecord *record = Record();
    if (!record)
        return Fail(LoadMessage(9429));
    PrintSummaryOf(surface, *record, SummaryDataCount());
    return true;
}

// Places four column edges at 2%, 25%, 40% and 55% of the width, and starts at 5% of the height
// whatever Y the header left. On a 10000 by 6000 surface that gives edges 200, 2500, 4000 and
// 5500, and a first row at 300.
void frmPrint::PrintSummaryOf(PrintSurface &surface, const clsLogRecord &log, qint64 dataCount)
{
    const clsLogRecord *record = &log;
    const double w = surface.ScaleWidth();
    m_columnEdges[0] = 0.02 * w;
    m_columnEdges[1] = 0.25 * w;
    m_columnEdges[2] = 0.40 * w;
    m_columnEdges[3] = 0.55 * w;
    m_columnAlign.fill(0);
    surface.setForeColor(Qt::black);
    surface.setCurrentY(surface.ScaleHeight() / 20);

    PrintRow(surface, {LoadMessage(5604), LoadMessage(5605)});
    PrintRule(surface);
    PrintRow(surface, {QString()});
    PrintRow(surface, {LoadMessage(5606), PlainText(record->GasBaseInfo(BaseInfoField::Names))});
    // Without a kind row, the date is captioned as a start and the summary stops before the gas
    // rows.
    const PrintKinds::Row *row = KindRow();
    const PrintKinds::SummaryDate date = row ? row->date : PrintKinds::SummaryDate::Start;
    if (date == PrintKinds::SummaryDate::Span) {
        PrintRow(surface, {LoadMessage(5607), TimeSpan(*record)});
    } else {
        const bool sampledAsInterval = record->GasBaseInfo(BaseInfoField::Sampling).toInt() == 2;
        // The alarm-moment caption 5616 applies only when the sampling field is not 2; otherwise
        // 5607 is used.
        const int caption = date == PrintKinds::SummaryDate::AlarmMoment && !sampledAsInterval ? 5616 : 5607;
        PrintRow(surface, {LoadMessage(caption), GeneralDate(record->GasBaseInfo(BaseInfoField::Dates))});
    }
    PrintRow(surface, {LoadMessage(5608), PlainText(record->GasBaseInfo(BaseInfoField::SerialNo))});
    PrintRow(surface, {LoadMessage(5609), PlainText(record->GasBaseInfo(BaseInfoField::StationID))});
    PrintRow(surface, {LoadMessage(5610), PlainText(record->GasBaseInfo(BaseInfoField::UserID))});
    // Logs without gas rows close with a thin rule and then a thick one.
    if (!row || !row->gasRows) {
        PrintRule(surface);
        PrintRule(surface, 4);
        return;
    }
    // When the count is hidden, a pair of dashes keeps the row in place.
    if (row->countShown)
        PrintRow(surface, {LoadMessage(5611), QString::number(dataCount)});
    else
        PrintRow(surface, {QStringLiteral("-----"), QStringLiteral("-----")});
    PrintRow(surface, {LoadMessage(5612), PlainText(record->GasBaseInfo(BaseInfoField::Interval))});
    PrintRule(surface);
    // The gas table centres every cell but the caption column.
    m_columnAlign.fill(1);
    m_columnAlign[0] = 0;
    PrintRow(surface, {QString()});
    for (const QStringList &gasRow : TrendGasRows::Build(*record, *row->gasRows, 2))
        PrintRow(surface, gasRow);
    PrintRule(surface, 4);
}
