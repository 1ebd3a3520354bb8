/*
 * Records the distinct SQL texts run while a StatementPlans lives, in state shared by the whole
 * process under one mutex. It does this through an SQLite auto extension that puts a statement
 * trace on each new connection. Plan and Scans ask EXPLAIN QUERY PLAN of such texts on a given
 * store. The constructor clears the list and turns recording on before registering. The destructor
 * cancels the registration, then stops and clears, so connections opened meanwhile keep tracing
 * but add nothing.
 */
#include "testsupport/StatementPlans.h"

#include "core/Db.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

namespace
{
QMutex statementsMutex;
QStringList recordedStatements;
bool recordingStatements = false;

// The text is trimmed before the duplicate check, so one statement written with different
// surrounding whitespace counts once.
int RecordStatement(unsigned type, void *, void *statement, void *)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    QMutexLocker lock(&statementsMutex);
    if (recordingStatements && sql) {
        const QString text = QString::fromUtf8(sql).trimmed();
        if (!recordedStatements.contains(text))
            recordedStatements << text;
    }
    return 0;
}

// Run by SQLite for every connection opened while the recorder is registered; the trace stays on the
// connection after the recorder ends, and records nothing then.
int TraceNewConnection(sqlite3 *connection, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, RecordStatement, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)();

AutoExtension TraceEntry()
{
    // sqlite3_auto_extension takes a plain void() pointer and SQLite calls it with the connection
    // arguments; registration and cancel both pass this same cast so the cancel finds the entry.
    return reinterpret_cast<AutoExtension>(TraceNewConnection);
}
} // namespace

StatementPlans::StatementPlans()
{
    QMutexLocker lock(&statementsMutex);
    recordedStatements.clear();
    recordingStatements = true;
    m_active = sqlite3_auto_extension(TraceEntry()) == SQLITE_OK;
}

StatementPlans::~StatementPlans()
{
    sqlite3_cancel_auto_extension(TraceEntry());
    QMutexLocker lock(&statementsMutex);
    recordingStatements = false;
    recordedStatements.clear();
}

QStringList StatementPlans::Statements() const
{
    QMutexLocker lock(&statementsMutex);
    return recordedStatements;
}

QStringList StatementPlans::Plan(const QString &path, const QString &statement)
{
    Db db;
    if (!db.Open(path))
        return {QStringLiteral("failed: ") + db.LastError()};
    DbRecordSet steps = db.OpenRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
    if (!steps.IsOpen())
        return {QStringLiteral("failed: ") + db.LastError()};
    QStringList lines;
    for (steps.MoveFirst(); !steps.Eof(); steps.MoveNext())
        lines << steps.TextField(QStringLiteral("detail"));
    return lines;
}

QStringList StatementPlans::Scans(const QString &path, const QStringList &statements, const QStringList &tables)
{
    QStringList scans;
    for (const QString &statement : statements) {
        // Statements of the connection itself (its transactions, its settings) have no plan of a table.
        if (!statement.contains(QLatin1String("From"), Qt::CaseInsensitive) &&
            !statement.startsWith(QLatin1String("Update"), Qt::CaseInsensitive))
            continue;
        for (const QString &step : Plan(path, statement)) {
            for (const QString &table : tables) {
                // A plan failure is added once per table passed, and removeDuplicates then
                // collapses the repeats. A table name that begins another matches both: "Log" also
                // matches a "SCAN Log_Head" step.
                if (step.startsWith(QLatin1String("SCAN ") + table, Qt::CaseInsensitive) ||
                    step.startsWith(QLatin1String("failed")))
                    scans << statement + QStringLiteral(": ") + step;
            }
        }
    }
    scans.removeDuplicates();
    return scans;
}
