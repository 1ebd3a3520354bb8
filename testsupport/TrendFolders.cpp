/*
 * Points the program's work and data folders at one temporary folder and its Data subfolder, while
 * the member TempDatabase swaps the database path. The destructor restores the two folder paths.
 */
#include "testsupport/TrendFolders.h"

#include "core/Globals.h"

#include <QDir>
#include <QFile>

TrendFolders::TrendFolders()
    : m_previousWork(Globals::WorkFolder), m_previousData(Globals::DataFolder)
{
    Globals::WorkFolder = m_dir.path();
    Globals::DataFolder = Data();
    // Data() only builds the path, so the global can be set before the folder exists.
    QDir(m_dir.path()).mkdir(QStringLiteral("Data"));
}

TrendFolders::~TrendFolders()
{
    Globals::WorkFolder = m_previousWork;
    Globals::DataFolder = m_previousData;
}

QString TrendFolders::Data() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Data"));
}

QString TrendFolders::Save(const QByteArray &bytes, const QString &name) const
{
    const QString path = QDir(m_dir.path()).filePath(name);
    QFile file(path);
    // An empty path means the file did not open or was written short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}
