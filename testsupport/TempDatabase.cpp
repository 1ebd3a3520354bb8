/*
 * Builds a database file with the program's schema in a temporary folder and makes it the
 * program's database until destruction. Execute and Query open a fresh connection to that file on
 * every call.
 */
#include "testsupport/TempDatabase.h"

#include "core/DatabaseSchema.h"
#include "core/Globals.h"

TempDatabase::TempDatabase() : m_previousPath(Globals::DatabasePath)
{
    // Without a temporary folder, the global path stays as it was and IsValid stays false.
    if (!m_dir.isValid())
        return;
    m_path = m_dir.filePath(QStringLiteral("VQ3500.mdb"));
    m_valid = modMain::CreateDatabaseFile(m_path);
    Globals::DatabasePath = m_path;
}

TempDatabase::~TempDatabase()
{
    Globals::DatabasePath = m_previousPath;
}

bool TempDatabase::Execute(const QString &sql, const QVariantList &values)
{
    Db db;
    return db.Open(m_path) && db.Execute(sql, values);
}

DbRecordSet TempDatabase::Query(const QString &sql, const QVariantList &values)
{
    Db db;
    if (!db.Open(m_path))
        return DbRecordSet();
    return db.OpenRecordset(sql, values);
}
