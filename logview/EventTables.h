#pragma once
// The data table of alarm, trouble and power events and of the sensor change history: the log's
// detail rows straight from the database, newest first. The sensor change history also fills the
// summary table.

#include <QString>
#include <QtGlobal>

class TextTable;

namespace EventTables
{
// kind: 5 alarm events, 6 trouble events, 7 power events, 8 sensor change history. seqNo: the log's
// Log_Head.SeqNo. False, with the reason, when the database could not be read; the rows written
// before the failure stay. A database without the sensor-history table gives an empty kind-8 table.
bool EventTable(TextTable &browse, TextTable &summary, int kind, qint32 seqNo, const QString &databasePath,
                    QString *failure);
} // namespace EventTables
