/*
 * Builds the large store by writing rows straight through Db inside one transaction, as a download
 * would leave them. Each instrument gets a power-events log first, then 49 more logs whose kinds
 * cycle through LaterKinds; snap shots and power events also get their detail rows. LogHeadFill
 * reads the Log_head columns once, so YearsFiller's single insert fills every column but the
 * identity and the other gases. YearsFiller numbers logs, snap shots and power events itself, and
 * Make reports those counts only after a commit.
 */
#include "testsupport/bench/YearsOfLogs.h"

#include "core/DatabaseSchema.h"
#include "core/DateValue.h"
#include "core/Db.h"
#include "testsupport/SimInstrument.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariantList>

namespace YearsOfLogs
{
namespace
{
// The kinds of an instrument's logs after its power-events log: mostly snap shots, as a logger holds.
constexpr int LaterKinds[] = {SnapShotData, SnapShotData,       SnapShotData, SnapShotData, IntervalTrend,
                              AlarmTrend,   CalibrationHistory, AlarmEvents,  TroubleEvents, BumpTest};

struct LoggerIdentity {
    QString serial;
    QString user;
    QString station;
};

// Instrument 0 takes a default SimInstrument's serial, user and station. Others are built from the
// index: instrument 42 gives VQ35-0000042, USER-0 (42 % 7) and STATION-2 (42 % 20).
LoggerIdentity InstrumentIdentity(int instrument)
{
    if (instrument == 0) {
        const SimInstrument sim;
        return {sim.serialNo, sim.userId, sim.stationId};
    }
    return {QStringLiteral("VQ35-%1").arg(instrument, 7, 10, QLatin1Char('0')),
            QStringLiteral("USER-%1").arg(instrument % 7), QStringLiteral("STATION-%1").arg(instrument % 20)};
}

// A log's own time: one of twelve earlier years, never the simulated logger's dates.
double YearsLogDate(int instrument, int n, int minute = 0)
{
    // Example: instrument 5, n 30 gives year 2012 + 6, month 1 + (30 / 12) % 12 = 3, day 1 + 5 = 6
    // and hour 30 % 24 = 6.
    return DateValue::fromParts(2012 + n % 12, 1 + (n / 12) % 12, 1 + instrument % 28, n % 24, minute)->value();
}

// The columns a program-made Log_Head row fills besides its identity, each with a value of its type
// (the other gases' columns stay empty, as a download leaves them).
struct FilledColumns {
    QStringList names;
    QVariantList values;
};

bool LogHeadFill(Db &db, FilledColumns *fill)
{
    // The schema is read from the created file, so the fill follows whatever columns
    // CreateDatabaseFile made.
    const DbRecordSet columns = db.OpenRecordset(QStringLiteral("Select name, type From pragma_table_info('Log_head')"));
    if (!columns.IsOpen())
        return false;
    static const QStringList own{QStringLiteral("SeqNo"),   QStringLiteral("Names"),     QStringLiteral("Dates"),
                                 QStringLiteral("UserID"),  QStringLiteral("StationID"), QStringLiteral("SerialNo"),
                                 QStringLiteral("Types")};
    static const QRegularExpression otherGas(QStringLiteral("^Gas[2-9]"));
    DbRecordSet rows = columns;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QString name = rows.TextField(QStringLiteral("name"));
        // Identity columns are bound by YearsFiller itself; columns starting Gas2 to Gas9 stay
        // null.
        if (own.contains(name, Qt::CaseInsensitive) || otherGas.match(name).hasMatch())
            continue;
        const QString type = rows.TextField(QStringLiteral("type")).toUpper();
        fill->names << name;
        // A type starting TEXT gets "CO", exactly REAL gets 12.5, and any other type, an empty one
        // included, gets 1.
        fill->values << (type.startsWith(QLatin1String("TEXT")) ? QVariant(QStringLiteral("CO"))
                         : type == QLatin1String("REAL")         ? QVariant(12.5)
                                                                 : QVariant(1));
    }
    return true;
}

class YearsFiller
{
  public:
    YearsFiller(Db &db, const FilledColumns &fill) : m_db(db), m_fill(fill)
    {
        // Seven marks are for the fixed columns, then one per filled name. Log appends
        // m_fill.values after its seven values in the same order, so names and values must stay
        // aligned.
        QStringList marks(7 + fill.names.size(), QStringLiteral("?"));
        m_insertHead = QStringLiteral("Insert Into Log_head (SeqNo, Names, Dates, UserID, StationID, SerialNo, Types, %1) "
                                      "Values (%2)")
                           .arg(fill.names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }

    bool Log(const LoggerIdentity &who, int instrument, int n, int type)
    {
        // Log SeqNo starts at 1 and is also the RelNo of the log's detail rows.
        const qint64 seq = ++m_contents.logs;
        const double date = YearsLogDate(instrument, n);
        QVariantList values{seq, QStringLiteral("log%1").arg(seq), date, who.user, who.station, who.serial, type};
        values << m_fill.values;
        if (!m_db.Execute(m_insertHead, values))
            return false;
        if (type == SnapShotData)
            return SnapShot(seq, who, date);
        // Kinds other than snap shots and power events get only the head row.
        return type != PowerEvents || PowerEventsOf(seq, instrument);
    }

    Contents Counted() const { return m_contents; }

  private:
    bool SnapShot(qint64 relNo, const LoggerIdentity &who, double date)
    {
        // Snap-shot SeqNo is its own count, apart from the log's.
        return m_db.Execute(QStringLiteral("Insert Into SnapShot (SeqNo, RelNo, UserID, StationID, SerialNo, Dates, "
                                           "WriteDates, Gas1Name, Gas1val, Unit1, Range) Values (?,?,?,?,?,?,?,?,?,?,?)"),
                            {++m_contents.snapShots, relNo, who.user, who.station, who.serial, date, date,
                             QStringLiteral("CO"), 12.5, QStringLiteral("ppm"), 0});
    }

    bool PowerEventsOf(qint64 relNo, int instrument)
    {
        for (int event = 0; event < PowerEventsPerLog; ++event) {
            // LogCnt runs 1 to PowerEventsPerLog, and Power_Type alternates 0 and 1. Every event
            // is dated at minute 30, with the event index in place of n.
            if (!m_db.Execute(QStringLiteral("Insert Into Power_Event (SeqNo, RelNo, LogCnt, Dates, Power_Type) "
                                             "Values (?,?,?,?,?)"),
                              {++m_contents.powerEvents, relNo, event + 1, YearsLogDate(instrument, event, 30), event % 2}))
                return false;
        }
        return true;
    }

    Db &m_db;
    // Held by reference: the FilledColumns passed in must outlive the filler, as Make's local
    // does.
    const FilledColumns &m_fill;
    QString m_insertHead;
    Contents m_contents;
};
} // namespace

bool Make(const QString &path, Contents *contents, QString *why)
{
    Db db;
    FilledColumns fill;
    // The steps short-circuit, so a failed step leaves the later ones undone. The database's error
    // is used only when `why` is still empty.
    if (!modMain::CreateDatabaseFile(path, why) || !db.Open(path) || !LogHeadFill(db, &fill) || !db.BeginTrans()) {
        if (why && why->isEmpty())
            *why = db.LastError();
        return false;
    }
    YearsFiller filler(db, fill);
    for (int instrument = 0; instrument < Instruments; ++instrument) {
        const LoggerIdentity who = InstrumentIdentity(instrument);
        bool ok = filler.Log(who, instrument, 0, PowerEvents);
        for (int n = 1; ok && n < LogsPerInstrument; ++n)
            ok = filler.Log(who, instrument, n, LaterKinds[n % std::size(LaterKinds)]);
        if (!ok) {
            if (why)
                *why = db.LastError();
            return false;
        }
    }
    if (!db.CommitTrans()) {
        if (why)
            *why = db.LastError();
        return false;
    }
    *contents = filler.Counted();
    return true;
}
} // namespace YearsOfLogs
