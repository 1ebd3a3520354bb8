/*
 * Builds the Log Browse grids for an interval trend and for an alarm record's samples.
 * IntervalBuild follows the record's interleaved order, where a positive step is a sample and a
 * negative step is an event. It writes one numbered row for each, skips range-change events unless
 * debug mode is on, and remembers the range in force for the readings that follow. A fix001 event
 * can set an end time, and the first row in a later second ends the table. Once the walk ends, the
 * listed count goes into the summary grid and the browse grid is trimmed and aligned.
 * ShowAlarmTable marks the alarm moment's row in red, and CentreAlarmRow scrolls that row to the
 * middle of the view.
 */
#include "browse/TrendTables.h"

#include "browse/BrowseTexts.h"
#include "browse/TrendGas.h"
#include "core/GasCaption.h"
#include "core/LogKindRegistry.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "grid/Grid.h"
#include "grid/GridRows.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <array>
#include <cmath>

namespace
{
// Gas slots 0 to 3 follow the number and date columns, so every grid built here has 2 +
// SlotColumns columns.
constexpr int SlotColumns = TrendGasColumns; // gas slots 0 to 3 in columns 2 to 5
// Above this many rows the coloured event cells are not realigned, unless the condensed view is
// on.
constexpr int CondensePassRows = 5400;

QString M(int id)
{
    return modMain::LoadMessage(id);
}

using Gases = TrendGases;

// Clears the grid and sizes it. It hides the columns of gas slots 2 and 3, then writes row 0: two
// fixed captions followed by the record's caption for each slot.
void Begin(Grid &grid, const clsLogRecord &record, int rows)
{
    grid.Clear();
    grid.setRows(rows);
    grid.setCols(2 + SlotColumns);
    grid.setColHidden(4, true);
    grid.setColHidden(5, true);
    QStringList heading{M(5620), M(5621)};
    for (int g = 0; g < SlotColumns; ++g)
        heading << modGasCommon::GasCaption(&record, g);
    SetGridRowTexts(grid, 0, 0, false, heading);
}

void Align(Grid &grid)
{
    // Column -1 sets every column at once. The date column and the heading row are then set apart
    // from that default.
    grid.setColAlignment(-1, 4);
    grid.setColAlignment(1, 1);
    grid.setCell(Grid::CellAlignmentSetting, 0, 0, 0, grid.Cols() - 1, 4);
}

// Whole seconds of a stored time, for comparing times by the second.
qint64 Second(const DateValue &t)
{
    // A stored time counts days, so multiplying by 86400 gives seconds, and adding 0.5 before the
    // floor rounds to the nearest second. For example, 0.5 days plus 0.4 s gives 43200.4, which
    // becomes 43200.
    return qint64(std::floor(t.value() * 86400.0 + 0.5));
}

// One interval-trend build: rows written so far, the range in force and the time that ends the table.
class IntervalBuild
{
  public:
    IntervalBuild(Grid &browse, Grid &summary, clsInterval &record)
        : m_browse(browse), m_summary(summary), m_record(record), m_gases(TrendGasesOf(record))
    {
    }

    void Run()
    {
        // Every sample and event may take a row; the count is set to the rows listed at the end.
        Begin(m_browse, m_record, m_record.DataCount() + m_record.EventCount() + 1);
        m_record.setgetOrder(0);
        for (qint32 k = m_record.getOrder(); k != 0; k = m_record.getOrder()) {
            // A step k > 0 is sample k - 1 and k < 0 is event -k - 1. A step of 0 ends the walk,
            // and a false return from either method ends it early.
            const bool more = k > 0 ? Sample(k - 1) : Event(-k - 1);
            if (!more)
                break;
        }
        // Range events that were skipped took no row, so they are taken off the total.
        const qint32 listed = m_record.DataCount() + m_record.EventCount() - m_skipped;
        SetGridRowTexts(m_summary, 6, 0, true, {M(5611), QString::number(listed)});
        m_browse.setRows(listed + 1);
        Align(m_browse);
        if (m_browse.Rows() <= CondensePassRows || Globals::CondensedView)
            for (int r : m_colouredRows)
                m_browse.setCellAlignmentAt(r, 2, 1);
    }

  private:
    // False when t lies in a later second than the end time: the table ends there.
    bool WithinEnd(const DateValue &t)
    {
        // m_endSecond starts in 2099, so every row passes until a fix001 event sets an earlier
        // end. Rows within the same second as that event still pass.
        if (Second(t) <= m_endSecond)
            return true;
        // The summary's date line is rewritten only when the record holds a Last date. It then
        // shows the start date up to the end time.
        const QVariant last = m_record.GasBaseInfo(BaseInfoField::Last);
        if (VariantValues::Date(last).value_or(NoDate) != NoDate) {
            const QString dates = BrowseTexts::GeneralDate(m_record.GasBaseInfo(BaseInfoField::Dates)) + M(5676) +
                                  m_endTime.toGeneralDate();
            SetGridRowTexts(m_summary, 2, 0, true, {M(5607), dates});
        }
        return false;
    }

    bool Sample(qint32 i)
    {
        const IntervalDataRow &row = m_record.DataRow(i);
        if (!WithinEnd(row.DateTimes))
            return false;
        // Row 0 is the heading. Skipped events do not advance m_written, so row numbers stay
        // contiguous.
        const int r = m_written + 1;
        // The first gas's reading as stored, in the unit of the range in force.
        QStringList texts{QString::number(r), row.DateTimes.toGeneralDate(),
                          m_gases[0].ReadingWithUnit(row.Value[0], m_range)};
        for (int g = 1; g < SlotColumns; ++g)
            texts << m_gases[size_t(g)].ReadingWithUnit(row.Value[size_t(g)], m_range);
        SetGridRowTexts(m_browse, r, 0, false, texts);
        ++m_written;
        ++m_samples;
        return true;
    }

    bool Event(qint32 e)
    {
        const IntervalEventRow &row = m_record.EventRow(e);
        const DateValue t = row.DateTimes;
        if (!WithinEnd(t))
            return false;
        const int r = m_written + 1;
        const float code = row.Code[0];
        // A range code changes the unit of every sample after it, and this happens even in debug
        // mode, where the event's row is still shown.
        const bool range = LogKindRegistry::IsRangeCode(int(code));
        if (range)
            m_range = qint16(code);
        const bool rangeOnly = range && !Globals::DebugMode;
        // Text and colour are given only to codes below NoValue that are not hidden range events.
        const bool state = !rangeOnly && code < modGasCommon::NoValue;
        if (rangeOnly) {
            ++m_skipped;
            return true;
        }
        SetGridRowTexts(m_browse, r, 0, false, {QString::number(r), t.toGeneralDate()});
        if (state) {
            m_browse.setTextMatrix(r, 2, m_gases[0].ValueText(code));
            // The status colour falls back to the cell's current background. Only valid colours
            // are recorded for the realignment in Run.
            const QColor colour = GetStatusColor(int(code), m_browse.CellBackColorAt(r, 2));
            m_browse.setCellBackColorAt(r, 2, colour);
            if (colour.isValid())
                m_colouredRows << r;
        }
        // When fix001 fails for this code and sample count, this event's time becomes the end. Any
        // later row in a later second then stops the table.
        if (!fix001(qint16(code), m_samples)) {
            m_endTime = t;
            m_endSecond = Second(t);
        }
        ++m_written;
        return true;
    }

    Grid &m_browse;
    Grid &m_summary;
    clsInterval &m_record;
    const Gases m_gases;
    int m_written = 0;
    int m_samples = 0;
    qint32 m_skipped = 0;
    qint16 m_range = LogKindRegistry::LelRangeCode;
    DateValue m_endTime = *DateValue::fromParts(2099, 1, 1);
    qint64 m_endSecond = Second(m_endTime);
    QList<int> m_colouredRows;
};
} // namespace

namespace TrendTables
{
void ShowIntervalTable(Grid &browse, Grid &summary, clsInterval &record)
{
    IntervalBuild(browse, summary, record).Run();
}

void ShowAlarmTable(Grid &grid, const clsAlarm &record)
{
    // The count is clamped to 0 through Samples, so a negative or oversized stored count cannot
    // read past the record's samples.
    const qint32 count = qBound(0, record.DataCount(), clsAlarm::Samples);
    Begin(grid, record, count + 1);
    const Gases gases = TrendGasesOf(record);
    for (qint32 i = 0; i < count; ++i) {
        QStringList texts{QString::number(i + 1), record.DateTimes(i).toGeneralDate()};
        for (int g = 0; g < SlotColumns; ++g)
            texts << gases[size_t(g)].ReadingWithUnit(record.value(qint16(g), i), LogKindRegistry::LelRangeCode);
        SetGridRowTexts(grid, i + 1, 0, false, texts);
    }
    using LogKindRegistry::AlarmMomentRow;
    // The red mark is applied only when the grid has that row, which depends on how many samples
    // were stored.
    if (grid.Rows() > AlarmMomentRow)
        grid.setCell(Grid::CellBackColorSetting, AlarmMomentRow, 1, AlarmMomentRow, grid.Cols() - 1, QColor(255, 0, 0));
    Align(grid);
}

int AlarmTopRow(int bottomRow)
{
    // When the top row is 1, bottomRow is about the number of rows visible, so this places
    // AlarmMomentRow near the middle. For example, with a bottom row of 20 the top row is
    // AlarmMomentRow - 9. A .5 result rounds under the default mode, to the even neighbour.
    return int(std::nearbyint(LogKindRegistry::AlarmMomentRow + 1.0 - bottomRow / 2.0));
}

void CentreAlarmRow(Grid &grid)
{
    // Scrolling to the top first makes BottomRow measure the visible height, whatever the current
    // scroll position is.
    grid.setTopRow(1);
    grid.setTopRow(AlarmTopRow(grid.BottomRow()));
}
} // namespace TrendTables
