// The instrument record's two database operations: the latest calibration row of cLatestHist and
// the reading of a stored log's instrument from Log_Head.

#include "core/Db.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/StoreReads.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"

#include <QDateTime>
#include <QFileInfo>
#include <optional>

namespace
{

// A 32-bit float goes into a Float column as the decimal text the program has always written for it
// (seven significant digits), so 0.1f is stored as 0.1 and not as 0.100000001490116.
QVariant SingleParam(float value)
{
    return QVariant(Numbers::generalNumber(value).toDouble());
}

bool Failed(QString *error, const QString &what)
{
    if (error)
        *error = what;
    return false;
}

// Why a stored log's row cannot be the instrument's, in the user's words: the value by its name on the
// Instruments page, not by its column.
enum RowRefused { ValueTooLarge = 9576, NumberBeyondRange = 9577 };
const QList<std::pair<const char *, int>> SingleColumnNames{
    {"Gas1Desit", 9578}, {"Gas1Full", 9579}, {"Gas1Max", 9580}, {"Gas1Min", 9581}, {"Gas1Avr", 9582}};

QString ColumnName(const QString &column)
{
    for (const auto &[name, id] : SingleColumnNames)
        if (column == QLatin1String(name))
            return modMain::LoadMessage(id);
    return column;
}

} // namespace

bool clsInstrument::HistoryUpdate(QString *error) const
{
    if (!StoreFileThere())
        return true;
    Db db;
    if (!db.Open() || !db.BeginTrans())
        return Failed(error, db.LastError());
    if (!HistoryUpdate(db, error))
        return false;
    if (!db.CommitTrans())
        return Failed(error, db.LastError());
    return true;
}

bool clsInstrument::HistoryUpdate(Db &db, QString *error) const
{
    // Delete and insert are one unit: when the new row cannot be written the old one stays.
    const QVariantList identity{StationID(), UserID(), SerialNo()};
    DbRecordSet old = db.OpenRecordset(
        QStringLiteral("Select SeqNo From cLatestHist Where StationID=? And UserID=? And SerialNo=?;"),
        identity);
    if (!old.IsOpen())
        return Failed(error, db.LastError());
    qint64 oldKey = 0;
    if (old.RecordCount() > 0) {
        old.MoveLast();
        old.MoveFirst();
        oldKey = old.IntField(QStringLiteral("SeqNo"));
    }
    old.Close();
    if (!db.Execute(QStringLiteral("Delete From cLatestHist Where SeqNo=?;"), {oldKey}))
        return Failed(error, db.LastError());

    // The key is taken as a wide integer: a table whose highest key is 32767 simply goes on.
    const qint64 newKey = db.NextSeqNo(QStringLiteral("cLatestHist"));
    if (newKey <= 0)
        return Failed(error, db.LastError());

    const QVariantList row{
        newKey,
        UserID(),
        SerialNo(),
        StationID(),
        Db::DateParam(DateValue::nowToTheSecond()),
        CalLimit(),
        GasName(0),
        SingleParam(GasDesit(0)),
        GasPoint(0),
        GasUnit(0),
        Db::YesNo(GasEnabled(0)),
        SingleParam(AutoCalib(0)),
        Db::DateParam(CalibDate(0)),
        SingleParam(CalibBefore(0)),
        SingleParam(CalibAfter(0)),
    };
    if (!db.Execute(
            QStringLiteral("Insert Into cLatestHist (SeqNo,UserID,SerialNo,StationID,WriteDates,CalLimit,"
                           "Gas1Name,Gas1Desit,Gas1Point,Gas1Unit,Gas1Enable,Gas1AutoCal,Gas1CalDate,"
                           "Gas1Before,Gas1After) Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);"),
            row))
        return Failed(error, db.LastError());
    return true;
}

bool clsInstrument::StoreFileThere()
{
    return QFileInfo(Globals::DatabasePath).isFile();
}

bool clsInstrument::LoadDatabase(qint32 seqNo, QString *error)
{
    if (!StoreFileThere())
        return true;
    Db db;
    if (!db.Open(Globals::DatabasePath, StoreReads::BusyTimeoutMs()))
        return Failed(error, db.LastError());
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo=?;"), {seqNo});
    if (!rs.IsOpen())
        return Failed(error, db.LastError());
    db.Close();
    if (rs.RecordCount() == 0)
        return true;
    rs.MoveLast();
    rs.MoveFirst();

    const auto text = [&rs](const char *column) {
        return rs.TextField(QLatin1String(column), QStringLiteral(" "));
    };
    // The instrument keeps singles: a stored value no single holds (a store made elsewhere) cannot be
    // its value and makes the row unreadable.
    QStringList beyond;
    const auto single = [&rs, &beyond](const char *column, float ifNull) {
        if (rs.IsNull(QLatin1String(column)))
            return ifNull;
        const std::optional<float> stored = Numbers::toSingle(rs.RealField(QLatin1String(column)));
        if (!stored)
            beyond << QLatin1String(column);
        return stored.value_or(ifNull);
    };
    const float desit = single("Gas1Desit", 0);
    const float fullScale = single("Gas1Full", 0);
    const float logMax = single("Gas1Max", modGasCommon::NoValue);
    const float logMin = single("Gas1Min", modGasCommon::NoValue);
    const float logAvr = single("Gas1Avr", modGasCommon::NoValue);
    if (!beyond.isEmpty())
        return Failed(
            error, modMain::LoadMessage(ValueTooLarge, QString::number(seqNo), ColumnName(beyond.first())));

    // Every value is read before any is stored, so a row that cannot be read leaves the record whole.
    std::optional<qint16> interval = 0;
    if (!rs.IsNull(QStringLiteral("Interval")))
        interval = Numbers::parseInt16(modMain::BlankFiller(text("Interval"), modMain::OtherIdentityKind));
    std::optional<qint16> point = 0;
    if (!rs.IsNull(QStringLiteral("Gas1Point")))
        point = Numbers::parseInt16(text("Gas1Point"));
    if (!interval || !point)
        return Failed(error, modMain::LoadMessage(NumberBeyondRange, QString::number(seqNo)));

    m_UserID = modMain::BlankFiller(text("UserID"), modMain::UserIDKind);
    m_StationID = modMain::BlankFiller(text("StationID"), modMain::StationIDKind);
    m_SerialNo = modMain::BlankFiller(text("SerialNo"), modMain::SerialNoKind);
    m_Intervals = *interval;
    InstrumentGas &gas = m_gas[0];
    gas.GasName = modMain::BlankFiller(text("Gas1Name"), modMain::OtherIdentityKind);
    gas.GasDesit = desit;
    gas.GasPoint = *point;
    gas.GasUnit = text("Gas1Unit");
    gas.GasFullScale = fullScale;
    gas.GasEnabled = rs.YesNoField(QStringLiteral("Gas1Enable"), true);
    gas.LogMax = logMax;
    gas.LogMin = logMin;
    gas.LogAvr = logAvr;
    gas.LogMaxDate = rs.DateField(QStringLiteral("Gas1MaxDate"), DateValue(modGasCommon::NoValue));
    gas.LogMinDate = rs.DateField(QStringLiteral("Gas1MinDate"), DateValue(modGasCommon::NoValue));
    return true;
}
