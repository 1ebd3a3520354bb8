#pragma once
// The export text of the logs that are not trends: calibration history, bump test, the event kinds
// and the snap shot. Each is built whole; the caller writes it followed by one more line end.

#include <QString>
#include <QtGlobal>

class clsHistory;
class clsSnapShot;

namespace LogExport
{
// kind 3 or 10.
QString HistoryText(const clsHistory &record, int kind, const QString &separator);
QString SnapShotText(const clsSnapShot &record, const QString &separator);
// kind 5 to 8, read from the database by the log's key. False, with the reason, when the database
// could not be read. A database without the sensor-history table gives a kind-8 text without rows.
bool EventText(int kind, qint32 seqNo, const QString &databasePath, const QString &separator, QString *text,
               QString *failure);
} // namespace LogExport
