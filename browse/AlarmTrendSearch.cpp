/*
 * Decides which table cells mark an alarm state, takes a row's moment from the table, and looks up
 * the nearest alarm trend in Log_Head. FindAlarmTrend opens its own connection with the store-read
 * busy timeout and returns -1 both for none found and for a failure, which only *failure tells
 * apart.
 */
#include "browse/AlarmTrendSearch.h"

#include "core/Db.h"
#include "core/StoreReads.h"
#include "grid/TableData.h"

#include <cmath>

namespace AlarmTrendSearch
{
bool IsEventCell(const TableData &table, int row, int col)
{
    if (row <= 0 || col <= 0 || row >= table.Rows() || col >= table.Cols())
        return false;
    const QColor colour = table.BackColor(row, col);
    // An invalid or black back colour counts as no state colour; only the 24 RGB bits are
    // compared, so alpha plays no part.
    if (!colour.isValid() || (colour.rgb() & 0xFFFFFF) == 0)
        return false;
    // Four characters tell WARNING, ALARM and OVER apart; "-WARNING" begins with '-' and fails.
    const QString prefix = table.Text(row, col).left(4);
    return prefix == QLatin1String("WARN") || prefix == QLatin1String("ALAR") || prefix == QLatin1String("OVER");
}

std::optional<DateValue> EventTime(const TableData &table, int row)
{
    const std::optional<DateValue> at = table.RowTime(row);
    return at && at->isValid() ? at : std::nullopt;
}

qint32 FindAlarmTrend(const QString &databasePath, qint32 excludeSeqNo, const QString &serialNo,
                      const DateValue &eventTime, const std::array<qint16, 2> &window, QString *failure)
{
    Db db;
    if (!db.Open(databasePath, StoreReads::BusyTimeoutMs())) {
        if (failure)
            *failure = db.LastError();
        return -1;
    }
    // Stored dates are whole seconds; half a second either side keeps a row at the very edge of the
    // window in, whatever the rounding of the stored day fractions.
    const DateValue lower = eventTime.addSeconds(window[0] - 0.5);
    const DateValue upper = eventTime.addSeconds(window[1] + 0.5);
    DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select SeqNo, Dates From Log_Head Where Types = 2 And SerialNo = ? And SeqNo <> ? "
                       "And Dates >= ? And Dates <= ? Order By Dates;"),
        {serialNo, excludeSeqNo, Db::DateParam(lower), Db::DateParam(upper)});
    if (!rows.IsOpen()) {
        if (failure)
            *failure = rows.Error();
        return -1;
    }
    qint32 best = -1;
    double bestDistance = 0;
    for (; !rows.Eof(); rows.MoveNext()) {
        const double distance = std::abs(std::round(eventTime.secondsTo(rows.DateField(QStringLiteral("Dates")))));
        // Distances are rounded to whole seconds, rows come in date order, and only a strictly
        // smaller distance replaces the best, so the earlier of a tie stays: trends at -5 and +5
        // seconds both give 5, and -5 wins.
        if (best < 0 || distance < bestDistance) {
            best = qint32(rows.IntField(QStringLiteral("SeqNo"), -1));
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace AlarmTrendSearch
