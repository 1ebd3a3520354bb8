#pragma once
// The four event kinds that the Log Browse table and the export read straight from the database:
// their headings and row texts from the log-kind table, and the reading of one log's rows, newest first.

#include "core/Db.h"
#include "core/LogKindRegistry.h"

#include <QString>
#include <QStringList>

// The headings after "No" and "Date/Time".
QStringList EventHeadings(const LogKindRegistry::LogKind &kind);

// The texts of one detail row after its number and date.
QStringList EventFields(const LogKindRegistry::LogKind &kind, const DbRecordSet &row);

// The rows of one log (Log_Head.SeqNo = relNo) in the kind's first detail table, newest first; rows of
// equal date in the order they were stored, so every view lists them alike. Not open when the query
// failed (the record set's Error says why).
DbRecordSet OpenDetailRows(Db &db, const LogKindRegistry::LogKind &kind, qint64 relNo);

// The log's Log_Head row and its detail rows, newest first. The rows stay empty when the database has
// no sensor-history table. False, with the reason, when the database could not be read.
bool ReadEventLog(const LogKindRegistry::LogKind &kind, qint32 seqNo, const QString &databasePath,
                  DbRecordSet &head, DbRecordSet &rows, QString *failure);
