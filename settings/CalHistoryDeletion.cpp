/*
 * Deletes one cLatestHist row inside a transaction, rolling back and passing the reason on through
 * error when anything fails.
 */
#include "settings/CalHistoryDeletion.h"

#include "core/Db.h"
#include "core/Messages.h"

bool DeleteLatestCalibration(Db &db, qint32 seqNo, QString *error)
{
    // Rolls back only while a transaction is open, so a failed BeginTrans needs no rollback; the
    // reason is written only when error is non-null.
    const auto fail = [&](const QString &reason) {
        if (db.InTransaction())
            db.Rollback();
        if (error)
            *error = reason;
        return false;
    };
    if (!db.BeginTrans())
        return fail(db.LastError());
    if (!db.Execute(QStringLiteral("Delete From cLatestHist Where SeqNo = ?"), {seqNo}))
        return fail(db.LastError());
    // Zero rows (the row is already gone) or more than one both roll back with message 9753, so
    // nothing is deleted.
    if (db.RowsAffected() != 1)
        return fail(modMain::LoadMessage(9753));
    if (!db.CommitTrans())
        return fail(db.LastError());
    return true;
}
