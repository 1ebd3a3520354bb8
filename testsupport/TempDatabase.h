#pragma once

#include "core/Db.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A fresh database file with the program's schema in a temporary folder, made the program's database
// (Globals::DatabasePath) for the life of the fixture; the previous path comes back afterwards.
class TempDatabase
{
  public:
    TempDatabase();
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    bool IsValid() const { return m_valid; }
    QString Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }

    // Runs a statement on the file (to set a case up or to break the file on purpose).
    bool Execute(const QString &sql, const QVariantList &values = {});
    // Rows of a query, read whole.
    DbRecordSet Query(const QString &sql, const QVariantList &values = {});

  private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_previousPath;
    bool m_valid = false;
};
