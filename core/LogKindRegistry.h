#pragma once
// The one table of log kinds that every viewer consults: per kind its caption, the letters of the
// Data page's keys, its detail table, whether it keeps a trend data file, its export title and, for
// the event kinds read straight from the database, their columns with one cell reader each. The
// floors above add their own rows per kind (logview/LogKindViews, print/PrintKinds, the Data page's
// navigator/LogKinds). The domain constants of the trend viewers live here too.

#include "core/DatabaseSchema.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

class DbRecordSet;

namespace LogKindRegistry
{

// An alarm trend holds 720 samples one interval apart: 360 before the alarm moment and 360 from it.
// The alarm moment is sample 360 (counted from 0), table row 361 under the heading row.
inline constexpr int AlarmTrendSamples = 720;
inline constexpr int AlarmMomentSample = 360;
inline constexpr int AlarmMomentRow = AlarmMomentSample + 1;

// Range-change codes of the first gas: LEL, ppm and vol. A trend starts in the LEL range.
inline constexpr qint16 LelRangeCode = -173;
inline constexpr qint16 PpmRangeCode = -174;
inline constexpr qint16 VolRangeCode = -175;
constexpr bool IsRangeCode(double code)
{
    return code == LelRangeCode || code == PpmRangeCode || code == VolRangeCode;
}

// One column of an event table after "No" and "Date/Time". The reader is the one place that turns
// the stored field into the cell's text, NULL and out-of-range values included.
struct EventColumn {
    const char *heading;
    const char *field;
    QString (*read)(const DbRecordSet &row);
};

struct LogKind {
    DataType type;
    int captionId;             // message id of the kind's name ("Interval Trend", ...)
    QChar folderLetter;        // the Data page's type folder
    QChar itemLetter;          // the Data page's entry of one log
    // The tables whose rows belong to one log by RelNo (a null entry when there is no second one).
    std::array<const char *, 2> detailTables;
    bool trendFile;            // samples in a trend data file under Data/
    const char *exportTitle;   // first line of the export text
    std::span<const EventColumn> eventColumns; // read straight from the database; empty otherwise
    const char *reportTitle;   // after "VQ-3500 Data Logger" on every printed page
    // Its tables exist only in databases made elsewhere: this program never creates them, so a
    // deletion passes over them where they are absent and a folder's deletion leaves them alone.
    bool tablesMadeElsewhere = false;
};

// Every stored kind, in the Data page's tree order.
std::span<const LogKind> All();
// The kind of a stored type, a folder letter or an entry letter; nullptr for anything else.
const LogKind *Find(qint32 type);
const LogKind *ByFolderLetter(QChar letter);
const LogKind *ByItemLetter(QChar letter);
// The row of `type` in a floor's own table of per-kind rows (each row names its `type`); nullptr when
// the table has none.
template <typename Rows> const typename Rows::value_type *RowOf(const Rows &rows, qint32 type)
{
    for (const auto &row : rows)
        if (row.type == type)
            return &row;
    return nullptr;
}

// The event kinds (alarm, trouble and power events, sensor change history) list their rows straight
// from the database; every other kind is shown from its reloaded record.
bool IsEventKind(qint32 type);
// Interval trend and bar hole: the same record and table.
bool IsIntervalKind(qint32 type);
// Calibration history and bump test: the same record.
bool IsHistoryKind(qint32 type);

// The cell texts of the stored values every event reader shares. A NULL, a value that is no number or
// does not fit its column's type reads as an empty cell: nothing stored is never shown as a state.
// Dates in the "General Date" form of the screen and paper, and in the export's "yyyy/mm/dd hh:nn:ss".
QString StoredDateText(const DbRecordSet &row, const char *field);
QString StoredYmdText(const DbRecordSet &row, const char *field);
QString StoredText(const DbRecordSet &row, const char *field);
// "ON" for a non-zero flag, "OFF" for zero.
QString PowerText(const DbRecordSet &row, const char *field);
// The short name of a stored event code; "" for a code without one.
QString EventCodeText(const DbRecordSet &row, const char *field);

} // namespace LogKindRegistry
