#pragma once
// What the builders of one opened log read: the kind's row of views, the log's key and database, and
// the record object the opener reloaded (nullptr for a kind read straight from the database).

#include <QString>
#include <QtGlobal>

class clsLogRecord;
namespace LogKindViews
{
struct Row;
}

struct LogSources {
    const LogKindViews::Row *view = nullptr; // nullptr for an unknown kind
    qint32 seqNo = 0;
    QString databasePath;
    // An interval trend's record: its time-ordered walk moves while a table or an export is built.
    clsLogRecord *record = nullptr;

    // The DataType of the kind; 0 for an unknown kind.
    int Kind() const;
};
