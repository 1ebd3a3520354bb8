#pragma once

#include "core/DatabaseSchema.h"
#include "records/LogFields.h"

#include <QString>
#include <QVariantList>
#include <optional>

class Db;

// The one Log_Head row an instrument has per log kind (alarm events, trouble events, power events,
// calibration history, bump tests), under which the kind's detail rows are added.
namespace KindHeadRow
{
// The identity the row is found by, in its dash-filled form.
struct Identity {
    QString user;
    QString station;
    QString serial;
};
Identity IdentityOf(const LogHeaderFields &header);

// The SeqNo of the instrument's row of the kind (the lowest when there are several): 0 when it has
// none, -1 when the query failed (Db::LastError says why).
qint64 Find(Db &db, const Identity &identity, DataType type);

// Moves the Dates of the instrument's rows of the kind to the present.
bool Touch(Db &db, const Identity &identity, DataType type);

// What a new row carries besides the record's header and gas 0.
struct NewRow {
    qint64 seqNo = 0;
    QString names;
    DataType type = NoDataType;
    bool writesLogNo = true;
    qint32 romNumber = 0;
    qint16 sampling = 0;
    qint32 dcount = 0;
};
// Inserts the row: identity, interval, lunch break and range limits from the header, the Gas1 columns
// from gas 0, FolderID "-----" and the present time as Dates.
bool Insert(Db &db, const NewRow &row, const LogHeaderFields &header, const GasListEntry &gas);

struct Placed {
    qint64 seqNo = -1; // 0: the instrument has no row and none was given to insert; -1: database failure
    bool added = false;
};
// The instrument's row of the kind (identity from the header): found and re-dated, or, when it has
// none, row inserted under the next free SeqNo (row.seqNo is not used). On -1 Db::LastError says why.
Placed FindOrInsert(Db &db, const std::optional<NewRow> &row, DataType type, const LogHeaderFields &header,
                    const GasListEntry &gas);
} // namespace KindHeadRow
