// A stored log's Log_Head row read back into a record.
#include "core/Db.h"
#include "core/modGasCommon.h"
#include "records/LogRecord.h"
#include "records/StoreValues.h"

void clsLogRecord::ClearLoaded()
{
    m_header.Clear();
    m_header.LogNo = 0;
    m_gas[0].Clear();
}

void clsLogRecord::ReadLogHead(const DbRecordSet &row)
{
    const auto integer = [&row](const QString &column, qint64 ifNull) {
        return row.IntField(column, ifNull);
    };
    const auto single = [&row](const char *column) {
        return static_cast<float>(row.RealField(QLatin1String(column), modGasCommon::NoValue));
    };

    m_header.Names = row.TextField(QStringLiteral("Names"), QStringLiteral("Name None"));
    m_header.Dates = row.DateField(QStringLiteral("Dates"), StoreValues::NowToSecond());
    if (HoldsLast())
        m_header.Last = row.DateField(QStringLiteral("Last"), NoDate);
    m_header.setUserID(row.TextField(QStringLiteral("UserID"), QStringLiteral(" ")));
    m_header.setStationID(row.TextField(QStringLiteral("StationID"), QStringLiteral(" ")));
    m_header.setSerialNo(row.TextField(QStringLiteral("SerialNo"), QStringLiteral(" ")));
    m_header.Interval = static_cast<qint32>(integer(QStringLiteral("Interval"), 0));
    m_header.Sampling = static_cast<qint16>(integer(QStringLiteral("Sampling"), 0));
    if (HoldsDcount())
        m_header.Dcount = static_cast<qint32>(integer(QStringLiteral("Dcount"), 0));
    m_header.FolderID = row.TextField(QStringLiteral("FolderID"), QStringLiteral("00/00"));
    m_header.LunchBreak = static_cast<qint16>(integer(QStringLiteral("LunchBreak"), 0));
    for (size_t i = 0; i < m_header.Range.size(); ++i)
        m_header.Range[i] = static_cast<qint32>(integer(LogHeaderFields::RangeColumn(i), -101));

    GasListEntry &gas = m_gas[0];
    gas.Name = row.TextField(QStringLiteral("Gas1Name"), QString());
    gas.Full = single("Gas1Full");
    gas.Desit = single("Gas1Desit");
    gas.Point = static_cast<qint16>(integer(QStringLiteral("Gas1Point"), -101));
    gas.Unit = row.TextField(QStringLiteral("Gas1Unit"), QString());
    gas.Avr = single("Gas1Avr");
    gas.Max = single("Gas1Max");
    gas.Min = single("Gas1Min");
    gas.MaxDate = row.DateField(QStringLiteral("Gas1MaxDate"), DateValue(-101));
    gas.MinDate = row.DateField(QStringLiteral("Gas1MinDate"), DateValue(-101));
    gas.Enable = row.YesNoField(QStringLiteral("Gas1Enable"), true);
    gas.Warning = single("Gas1Warning");
    gas.Alarm = single("Gas1Alarm");
    gas.Stel = single("Gas1Stel");
    gas.Twa = single("Gas1Twa");
    gas.Ratio = single("Gas1Ratio");
}
