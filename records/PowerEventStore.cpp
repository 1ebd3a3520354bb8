// Storing power events under the instrument's power-event row, and loading that row back.
#include "records/clsPowerEvent.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Messages.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"
#include "records/StoreValues.h"

#include <QFileInfo>

namespace
{
using StoreValues::BlankWhenEmpty;
using StoreValues::Single;

const QString IdentityCondition =
    QStringLiteral("UserID = ? And StationID = ? And SerialNo = ? And Types = ?");

struct Identity {
    QString user;
    QString station;
    QString serial;
    QVariantList Values() const { return {user, station, serial, int(PowerEvents)}; }
};

Identity IdentityOf(const clsInstrument &instrument)
{
    return {modMain::BlankFiller(instrument.UserID(), modMain::UserIDKind),
            modMain::BlankFiller(instrument.StationID(), modMain::StationIDKind),
            modMain::BlankFiller(instrument.SerialNo(), modMain::SerialNoKind)};
}

// The SeqNo of the instrument's power-event row: 0 when it has none, -1 when the query failed.
qint64 FindLogHead(Db &db, const Identity &identity)
{
    const DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where ") +
                                                  IdentityCondition + QStringLiteral(" Order By SeqNo;"),
                                              identity.Values());
    if (!rows.IsOpen())
        return -1;
    return rows.Eof() ? 0 : rows.IntField(QStringLiteral("SeqNo"), 0);
}

bool InsertLogHead(Db &db, qint64 seqNo, const Identity &identity, qint32 romNumber, const GasListEntry &gas)
{
    StoreValues::Row head;
    head.Add(QStringLiteral("SeqNo"), seqNo)
        .Add(QStringLiteral("Names"), QStringLiteral("Power Events"))
        .Add(QStringLiteral("Dates"), Db::DateParam(StoreValues::NowToSecond()))
        .Add(QStringLiteral("UserID"), identity.user)
        .Add(QStringLiteral("StationID"), identity.station)
        .Add(QStringLiteral("SerialNo"), identity.serial)
        .Add(QStringLiteral("Types"), int(PowerEvents))
        .Add(QStringLiteral("RomNum"), romNumber)
        .Add(QStringLiteral("Interval"), 0)
        .Add(QStringLiteral("Sampling"), 0)
        .Add(QStringLiteral("FolderID"), QStringLiteral("-----"));
    for (const char *column :
         {"Dcount", "LunchBreak", "LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"})
        head.Add(QLatin1String(column), 0);
    head.Add(QStringLiteral("Gas1Name"), BlankWhenEmpty(gas.Name))
        .Add(QStringLiteral("Gas1Full"), Single(gas.Full))
        .Add(QStringLiteral("Gas1Desit"), Single(gas.Desit))
        .Add(QStringLiteral("Gas1Enable"), Db::YesNo(gas.Enable))
        .Add(QStringLiteral("Gas1Point"), gas.Point)
        .Add(QStringLiteral("Gas1Unit"), BlankWhenEmpty(gas.Unit))
        .Add(QStringLiteral("Gas1Max"), Single(gas.Max))
        .Add(QStringLiteral("Gas1Avr"), Single(gas.Avr))
        .Add(QStringLiteral("Gas1Min"), Single(gas.Min))
        .Add(QStringLiteral("Gas1MaxDate"), Db::DateParam(gas.MaxDate))
        .Add(QStringLiteral("Gas1MinDate"), Db::DateParam(gas.MinDate))
        .Add(QStringLiteral("Gas1Warning"), Single(gas.Warning))
        .Add(QStringLiteral("Gas1Alarm"), Single(gas.Alarm))
        .Add(QStringLiteral("Gas1Stel"), Single(gas.Stel))
        .Add(QStringLiteral("Gas1Twa"), Single(gas.Twa))
        .Add(QStringLiteral("Gas1Ratio"), Single(gas.Ratio));
    return db.Execute(head.InsertInto(QStringLiteral("Log_Head")), head.Values());
}

// An event is stored already when the row holds one of the same time to the second.
std::optional<bool> IsStored(Db &db, qint64 relNo, const DateValue &dates)
{
    const DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select SeqNo From Power_Event Where RelNo = ? And Dates > ? And Dates < ?;"),
        {relNo, StoreValues::From(dates), StoreValues::To(dates)});
    if (!rows.IsOpen())
        return std::nullopt;
    return rows.RecordCount() > 0;
}
} // namespace

bool clsPowerEvent::Update()
{
    ClearFailure();
    if (m_count <= 0 || Error())
        return true;
    if (!Instrument())
        return Fail(QStringLiteral("no instrument attached"));
    const Identity identity = IdentityOf(*Instrument());

    Db db;
    if (!db.Open(DatabaseFile()) || !db.BeginTrans())
        return Fail(db.LastError());
    qint64 relNo = FindLogHead(db, identity);
    if (relNo < 0)
        return Fail(db.LastError());
    if (relNo == 0) {
        relNo = db.NextSeqNo(QStringLiteral("Log_Head"));
        if (relNo <= 0 || !InsertLogHead(db, relNo, identity, Instrument()->RomNumber(), m_gas[0]))
            return Fail(db.LastError());
    } else {
        QVariantList values{Db::DateParam(StoreValues::NowToSecond())};
        values << identity.Values();
        if (!db.Execute(QStringLiteral("Update Log_Head Set Dates = ? Where ") + IdentityCondition +
                            QLatin1Char(';'),
                        values))
            return Fail(db.LastError());
    }

    qint64 nextSeq = db.NextSeqNo(QStringLiteral("Power_Event"));
    if (nextSeq <= 0)
        return Fail(db.LastError());
    for (qint32 i = 0; i < m_count; ++i) {
        const PowerEventItem &event = m_events[static_cast<size_t>(i)];
        const auto stored = IsStored(db, relNo, event.Dates);
        if (!stored)
            return Fail(db.LastError());
        if (*stored)
            continue;
        if (!db.Execute(QStringLiteral("Insert Into Power_Event (SeqNo,RelNo,LogCnt,Dates,Power_Type) "
                                       "Values (?,?,?,?,?);"),
                        {nextSeq, relNo, event.LogCnt, Db::DateParam(event.Dates), Db::YesNo(event.Flags)}))
            return Fail(db.LastError());
        ++nextSeq;
    }
    if (!db.CommitTrans())
        return Fail(db.LastError());
    return true;
}

bool clsPowerEvent::ReLoad()
{
    ClearFailure();
    ClearLoaded();
    m_count = 0;

    if (!QFileInfo::exists(DatabaseFile()))
        return Fail(QStringLiteral("database file %1 not found").arg(DatabaseFile()));
    Db db;
    if (!db.Open(DatabaseFile()))
        return Fail(db.LastError());
    const DbRecordSet head =
        db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?;"), {SeqNo()});
    if (!head.IsOpen())
        return Fail(db.LastError());
    if (head.Eof())
        return Fail(QStringLiteral("no stored log %1").arg(SeqNo()));
    ReadLogHead(head);
    return true;
}
