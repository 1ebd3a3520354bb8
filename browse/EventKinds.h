#pragma once
// The four event kinds that the Log Browse table and the export read straight from the database:
// their tables, headings and row texts, and the reading of one log's rows, newest first.

#include "core/Db.h"

#include <QString>
#include <QStringList>

struct EventKind {
    int kind;          // 5 alarm events, 6 trouble events, 7 power events, 8 sensor change history
    const char *title; // first line of the export
    const char *table;
    QStringList headings; // after "No" and "Date/Time"
};

// nullptr for any other kind.
const EventKind *FindEventKind(int kind);

// The texts of one detail row after its number and date.
QStringList EventFields(int kind, const DbRecordSet &row);

// The log's Log_Head row and its detail rows, newest first. The rows stay empty when the database has
// no sensor-history table. False, with the reason, when the database could not be read.
bool ReadEventLog(const EventKind &kind, qint32 seqNo, const QString &databasePath, DbRecordSet &head,
                  DbRecordSet &rows, QString *failure);
