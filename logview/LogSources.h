#pragma once
// What the builders of one opened log read: its kind and key, the database, and the record objects the
// page reloaded (nullptr for those the kind does not use).

#include <QString>
#include <QtGlobal>

class clsAlarm;
class clsHistory;
class clsInterval;
class clsLogRecord;
class clsSnapShot;

struct LogSources {
    int kind = 0;
    qint32 seqNo = 0;
    QString databasePath;
    const clsInterval *interval = nullptr; // interval trend and bar hole
    const clsAlarm *alarm = nullptr;
    const clsHistory *history = nullptr;       // calibration history and bump test
    const clsSnapShot *snapShot = nullptr;
    const clsLogRecord *eventRecord = nullptr; // alarm, trouble and power events: the summary's record
};
