/*
 * Reads the first gas's value at the alarm record of a stored log's trend file, which it finds
 * from the log's Log_Head row. Every failure, from a missing row to a short file, returns
 * modGasCommon::NoValue.
 */
#include "navigator/PeakValue.h"

#include "core/Db.h"
#include "core/modTrendFile.h"
#include "records/LogNames.h"

#include <QFile>

namespace PeakValue
{
float LoadLogPeakFlags(Db &db, qint32 seqNo)
{
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select FolderID, Names From Log_Head Where SeqNo = ?"),
                                      {seqNo});
    if (!rs.IsOpen() || rs.RecordCount() == 0)
        return modGasCommon::NoValue;
    rs.MoveFirst();
    const QString path = LogNames::TrendFilePath(rs);
    if (path.isEmpty())
        return modGasCommon::NoValue;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return modGasCommon::NoValue;
    // Integer division counts only whole records, so a trailing partial record cannot make record
    // AlarmRecord appear present.
    if (file.size() / modTrendFile::RecordSize < AlarmRecord)
        return modGasCommon::NoValue;
    float value = modGasCommon::NoValue;
    if (!modTrendFile::GetTrendValue(AlarmRecord, file, 1, value))
        return modGasCommon::NoValue;
    return value;
}
} // namespace PeakValue
