#include "logview/TrendTables.h"

#include "core/GasCaption.h"
#include "core/LogKindRegistry.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "core/GasStates.h"
#include "core/Numbers.h"
#include "grid/TableData.h"
#include "logview/BrowseTexts.h"
#include "logview/TrendGas.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <cmath>
#include <optional>

namespace
{
constexpr int SlotColumns = TrendGasColumns; // gas slots 0 to 3 in columns 2 to 5
constexpr int CondensePassRows = 5400;
constexpr int CentreCentre = 4;
constexpr int LeftCentre = 1;

using modMain::LoadMessage;

// Whole seconds of a stored time, for comparing times by the second; nothing for a stored value no
// clock reaches (it shows as the date text of such a value and never ends the table).
std::optional<qint64> Second(const DateValue &t)
{
    return Numbers::toInt64(std::floor(t.value() * 86400.0 + 0.5));
}

// The heading row, the hidden slots and the alignment shared by both trend tables.
void Heading(TableData &table, const clsLogRecord &record, const std::function<void(int, const QString &)> &set)
{
    set(0, LoadMessage(5620));
    set(1, LoadMessage(5621));
    for (int g = 0; g < SlotColumns; ++g)
        set(2 + g, modGasCommon::GasCaption(&record, g));
    table.setColHidden(4, true);
    table.setColHidden(5, true);
    table.setColAlignment(-1, CentreCentre);
    table.setColAlignment(1, LeftCentre);
}

// The interval trend's table: one compact row per listed sample or event, its texts made on demand.
class IntervalRows : public TableData
{
  public:
    struct Row {
        DateValue date;
        std::array<float, SlotColumns> value{}; // a sample's readings; an event's code in value[0]
        qint16 range = LogKindRegistry::LelRangeCode;
        bool event = false;
        bool coloured = false; // an event row whose state cell has a colour
    };

    IntervalRows(const clsLogRecord &record, const TrendGases &gases) : m_gases(gases)
    {
        Heading(*this, record, [this](int c, const QString &text) { m_heading[size_t(c)] = text; });
    }

    int Rows() const override { return m_totalRows; }
    int Cols() const override { return 2 + SlotColumns; }

    QString Text(int row, int col) const override
    {
        if (row == 0)
            return col >= 0 && col < Cols() ? m_heading[size_t(col)] : QString();
        const Row *r = At(row);
        if (!r || col < 0 || col >= Cols())
            return QString();
        if (col == 0)
            return QString::number(row);
        if (col == 1)
            return r->date.toGeneralDate();
        const int g = col - 2;
        if (!r->event)
            return m_gases[size_t(g)].ReadingWithUnit(r->value[size_t(g)], r->range);
        return g == 0 && IsState(r->value[0]) ? m_gases[0].ValueText(r->value[0]) : QString();
    }

    QColor BackColor(int row, int col) const override
    {
        const Row *r = At(row);
        return r && r->event && col == 2 && IsState(r->value[0]) ? GetStatusColor(CodeOf(r->value[0]), QColor())
                                                                 : QColor();
    }

    std::optional<DateValue> RowTime(int row) const override
    {
        const Row *r = At(row);
        return r ? std::optional<DateValue>(r->date) : std::nullopt;
    }

    int Alignment(int row, int col) const override
    {
        if (row == 0)
            return CentreCentre;
        const Row *r = At(row);
        return r && r->coloured && col == 2 && m_leftStates ? LeftCentre : -1;
    }

    void Add(const Row &row) { m_rows.push_back(row); }
    // Every sample and listed event counts a row, also those after the end of the table, which stay
    // empty. The coloured state cells stand to the left in a table the view keeps whole or condensed.
    void Finish(int totalRows, bool leftStates)
    {
        m_rows.shrink_to_fit();
        m_totalRows = qMax(totalRows, int(m_rows.size()) + 1);
        m_leftStates = leftStates;
    }

    // A state code below the "no value" code; a stored code no state has (-1e30, minus infinity) is none.
    static bool IsState(double code) { return code < modGasCommon::NoValue && Numbers::toInt16(std::trunc(code)); }
    static qint16 CodeOf(double code)
    {
        return Numbers::toInt16(std::trunc(code)).value_or(qint16(modGasCommon::NoValue));
    }

  private:
    const Row *At(int row) const { return row >= 1 && row <= int(m_rows.size()) ? &m_rows[size_t(row - 1)] : nullptr; }

    TrendGases m_gases;
    std::array<QString, 2 + SlotColumns> m_heading;
    std::vector<Row> m_rows;
    int m_totalRows = 1;
    bool m_leftStates = false;
};

// One interval-trend build: the range in force, the samples so far and the time that ends the table.
class IntervalBuild
{
  public:
    IntervalBuild(const clsInterval &record, bool debugMode)
        : m_record(record), m_debugMode(debugMode), m_gases(TrendGasesOf(record)),
          m_rows(std::make_shared<IntervalRows>(record, m_gases))
    {
    }

    TrendTables::IntervalTrendTable Run()
    {
        qint32 dataCursor = 0;
        qint32 eventCursor = 0;
        for (qint32 k = m_record.NextInOrder(dataCursor, eventCursor); k != 0;
             k = m_record.NextInOrder(dataCursor, eventCursor)) {
            const bool more = k > 0 ? Sample(k - 1) : Event(-k - 1);
            if (!more)
                break;
        }
        const qint32 listed = m_record.DataCount() + m_record.EventCount() - m_skipped;
        m_out.summaryRows.append({6, {LoadMessage(5611), QString::number(listed)}});
        m_rows->Finish(listed + 1, listed + 1 <= CondensePassRows || m_record.CondensedView());
        m_out.table = m_rows;
        return m_out;
    }

  private:
    // False when t lies in a later second than the end time: the table ends there.
    bool WithinEnd(const DateValue &t)
    {
        const std::optional<qint64> second = Second(t);
        if (!second || *second <= m_endSecond)
            return true;
        const QVariant last = m_record.GasBaseInfo(BaseInfoField::Last);
        if (VariantValues::Date(last).value_or(NoDate) != NoDate) {
            const QString dates = BrowseTexts::GeneralDate(m_record.GasBaseInfo(BaseInfoField::Dates)) +
                                  LoadMessage(5676) + m_endTime.toGeneralDate();
            m_out.summaryRows.append({2, {LoadMessage(5607), dates}});
        }
        return false;
    }

    bool Sample(qint32 i)
    {
        const IntervalDataRow &data = m_record.DataRow(i);
        if (!WithinEnd(data.DateTimes))
            return false;
        IntervalRows::Row row;
        row.date = data.DateTimes;
        row.range = m_range;
        for (int g = 0; g < SlotColumns; ++g)
            row.value[size_t(g)] = data.Value[size_t(g)];
        m_rows->Add(row);
        ++m_samples;
        return true;
    }

    bool Event(qint32 e)
    {
        const IntervalEventRow &data = m_record.EventRow(e);
        const DateValue t = data.DateTimes;
        if (!WithinEnd(t))
            return false;
        const double code = data.Code[0];
        if (LogKindRegistry::IsRangeCode(code)) {
            m_range = qint16(code); // one of the three range codes, exactly
            if (!m_debugMode) {
                ++m_skipped;
                return true;
            }
        }
        IntervalRows::Row row;
        row.date = t;
        row.event = true;
        // The table shows an event's state (a small code) only: any other stored number reads as none.
        row.value[0] = IntervalRows::IsState(code) || LogKindRegistry::IsRangeCode(code) ? float(code)
                                                                                         : modGasCommon::NoValue;
        row.coloured = IntervalRows::IsState(code) && GetStatusColor(IntervalRows::CodeOf(code), QColor()).isValid();
        m_rows->Add(row);
        const std::optional<qint64> second = Second(t);
        if (second && IntervalRows::IsState(code) && !fix001(IntervalRows::CodeOf(code), m_samples)) {
            m_endTime = t;
            m_endSecond = *second;
        }
        return true;
    }

    const clsInterval &m_record;
    const bool m_debugMode;
    const TrendGases m_gases;
    TrendTables::IntervalTrendTable m_out;
    std::shared_ptr<IntervalRows> m_rows;
    int m_samples = 0;
    qint32 m_skipped = 0;
    qint16 m_range = LogKindRegistry::LelRangeCode;
    DateValue m_endTime = *DateValue::fromParts(2099, 1, 1);
    qint64 m_endSecond = *Second(m_endTime);
};
} // namespace

namespace TrendTables
{
void IntervalTrendTable::FinishSummary(TextTable &summary) const
{
    for (const auto &[row, texts] : summaryRows)
        summary.setRow(row, 0, true, texts);
}

IntervalTrendTable IntervalTable(const clsInterval &record, bool debugMode)
{
    return IntervalBuild(record, debugMode).Run();
}

std::shared_ptr<const TableData> AlarmTable(const clsAlarm &record)
{
    using LogKindRegistry::AlarmMomentRow;
    const qint32 count = qBound(0, record.DataCount(), clsAlarm::Samples);
    auto table = std::make_shared<TextTable>(count + 1, 2 + SlotColumns);
    Heading(*table, record, [&](int c, const QString &text) { table->setTextMatrix(0, c, text); });
    const TrendGases gases = TrendGasesOf(record);
    for (qint32 i = 0; i < count; ++i) {
        QStringList texts{QString::number(i + 1), record.DateTimes(i).toGeneralDate()};
        for (int g = 0; g < SlotColumns; ++g)
            texts << gases[size_t(g)].ReadingWithUnit(record.value(qint16(g), i), LogKindRegistry::LelRangeCode);
        table->setRow(i + 1, 0, false, texts);
    }
    if (table->Rows() > AlarmMomentRow)
        table->setBlockBackColor(AlarmMomentRow, 1, AlarmMomentRow, table->Cols() - 1, QColor(255, 0, 0));
    table->setBlockAlignment(0, 0, 0, table->Cols() - 1, CentreCentre);
    return table;
}

int AlarmTopRow(int bottomRow)
{
    return int(std::nearbyint(LogKindRegistry::AlarmMomentRow + 1.0 - bottomRow / 2.0));
}
} // namespace TrendTables
