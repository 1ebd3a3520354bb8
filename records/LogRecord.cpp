/*
 * Shared behaviour of the log record kinds. Header and gas-0 reads answer Null or Empty for
 * whatever the kind does not hold. Update (its own transaction on the record's database file) and
 * StoreIn (the caller's connection) both funnel into WriteLog. The decoding, naming and trend-file
 * helpers note a reason in LastFailure and answer false, so callers can return their result
 * directly.
 */
#include "records/LogRecord.h"

#include "core/Globals.h"
#include "records/LogBlockHeader.h"
#include "records/LogNames.h"
#include "records/LogTransaction.h"
#include "records/TrendFiles.h"

#include <QFile>
#include <QStringList>

QVariant clsLogRecord::GasBaseInfo(int index) const
{
    // Last is answered only by kinds whose HoldsLast is true (false here), Dcount only where
    // HoldsDcount is true (true here); these and indexes outside 0 to Count-1 give GasListNull.
    if ((index == BaseInfoField::Last && !HoldsLast()) ||
        (index == BaseInfoField::Dcount && !HoldsDcount()) || index < 0 || index >= BaseInfoField::Count)
        return GasListNull();
    return m_header.Get(index);
}

void clsLogRecord::setGasBaseInfo(int index, const QVariant &value)
{
    // Last is read only for every kind, so it is never set; Dcount is dropped when the kind does
    // not hold it.
    if (index == BaseInfoField::Last || (index == BaseInfoField::Dcount && !HoldsDcount()))
        return;
    m_header.Set(index, value);
}

QVariant clsLogRecord::GasListInfo(qint16 gas, int field) const
{
    // With GasEntries 2, ServesGas passes only gas 0, so gas 1 or a negative gas answers an
    // invalid QVariant.
    if (!ServesGas(gas))
        return {};
    return m_gas[static_cast<size_t>(gas)].Get(field);
}

void clsLogRecord::setGasListInfo(qint16 gas, int field, const QVariant &value)
{
    if (ServesGas(gas))
        m_gas[static_cast<size_t>(gas)].Set(field, value);
}

bool clsLogRecord::Update()
{
    LogTransaction own(DatabaseFile());
    return WriteLog(own);
}

bool clsLogRecord::StoreIn(Db &db)
{
    LogTransaction given(db);
    return WriteLog(given);
}

// The base clears any earlier failure, then refuses; kinds that store a log override this.
bool clsLogRecord::WriteLog(LogTransaction &)
{
    ClearFailure();
    return Fail(QStringLiteral("this kind of log is not stored"));
}

void clsLogRecord::ClearCommon()
{
    m_seqNo = 0;
    m_header.Clear();
    // Only gas 0 is reset; gas 1 stays as the kind left it.
    m_gas[0].Clear();
    // The path is read again at every clear, so a later Update uses the program's current database
    // path.
    m_databasePath = Globals::DatabasePath;
}

bool clsLogRecord::DecodeEventBlockHeader(const QByteArray &block, qint16 &st)
{
    QString why;
    const LogBlockHeader::Options options{/*serial03Rule*/ true, /*samplingFromCode*/ false,
                                          /*rangeMarkers*/ false};
    if (!LogBlockHeader::Decode(block, st, m_header, m_gas, options, &why))
        return DecodeFailure(why);
    return true;
}

bool clsLogRecord::NameTrendLog(const QString &prefix)
{
    m_header.Names = LogNames::LogName(prefix, m_header.Dates, m_header.SerialNo);
    m_header.FolderID = LogNames::FolderId(m_header.Dates);
    if (!LogNames::EnsureTrendFolder(m_header.FolderID))
        return DecodeFailure(QStringLiteral("the trend folder of %1 cannot be made").arg(m_header.FolderID));
    return true;
}

bool clsLogRecord::OpenTrendForReload(QFile &file, bool &ok)
{
    const TrendFiles::Opened opened = TrendFiles::OpenForReading(file);
    // Fail returns false and is reached only when opening failed, so ok is true for an opened or
    // missing file.
    ok = opened != TrendFiles::Opened::Failed ||
         Fail(QStringLiteral("trend file %1: %2").arg(file.fileName(), file.errorString()));
    return opened == TrendFiles::Opened::Open;
}

bool clsLogRecord::WriteRawData(const QStringList &lines)
{
    const QString path = TrendFiles::RawCsvPath(m_header.Names);
    // Fail is evaluated only when WriteRawCsv returns false, noting the path.
    return TrendFiles::WriteRawCsv(path, lines) ||
           Fail(QStringLiteral("the raw data file %1 cannot be written").arg(path));
}

bool clsLogRecord::NoDataFolder()
{
    return Fail(QStringLiteral("the stored folder \"%1\" names no data folder").arg(m_header.FolderID));
}
