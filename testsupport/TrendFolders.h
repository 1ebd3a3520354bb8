#pragma once

#include "testsupport/TempDatabase.h"

#include <QString>
#include <QTemporaryDir>

// A work folder for trend tests: a fresh database, the program's work folder and its Data/ folder in
// one temporary folder; the previous work, data and database paths come back afterwards.
class TrendFolders
{
  public:
    TrendFolders();
    ~TrendFolders();
    TrendFolders(const TrendFolders &) = delete;
    TrendFolders &operator=(const TrendFolders &) = delete;

    TempDatabase &Database() { return m_db; }
    QString Work() const { return m_dir.path(); }
    QString Data() const;
    // Writes the bytes to a file of the work folder and gives its path.
    QString Save(const QByteArray &bytes, const QString &name = QStringLiteral("VQ3500.DAT")) const;

  private:
    TempDatabase m_db;
    QTemporaryDir m_dir;
    QString m_previousWork;
    QString m_previousData;
};
