#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QVector>

// Rows written straight into the program's database (Globals::DatabasePath), for stores whose every
// column a test chooses: NULLs, hostile texts, kinds no download writes.
namespace StoreRows
{
// A Log_Head row with these columns; its SeqNo (the next free one unless given), 0 on failure.
qint32 AddLog(const QVariantMap &columns);
// A row of a detail table; its SeqNo, 0 on failure.
qint32 AddRow(const QString &table, const QVariantMap &columns);
// Rows of a table (all, or those with this RelNo when relNo >= 0).
int Count(const QString &table, qint64 relNo = -1);
// A trend data file at path of `records` 28-byte records: slot 1 of record n holds values[n - 1]
// (0 where values run out), the other slots 0.
bool WriteTrendFile(const QString &path, int records, const QVector<float> &values = {});

// One log of every kind over two instruments and two months, with detail rows and trend files (in
// Globals::DataFolder): serial "VQ-0001" station "ROOM 1" user "ALICE" holds an interval trend, a
// bar-hole log, an alarm trend and a snap shot of 05/10; serial "VQ-0002" (station and user blank)
// holds a calibration history, a bump test, alarm, trouble and power events and a sensor change
// history of 06/10. The SeqNo of each kind's log by Types.
QHash<int, qint32> SeedEveryKind();
} // namespace StoreRows
