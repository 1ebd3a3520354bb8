#include "testsupport/TrendFolders.h"

#include "core/Globals.h"

#include <QDir>
#include <QFile>

TrendFolders::TrendFolders()
    : m_previousWork(Globals::WorkFolder), m_previousData(Globals::DataFolder),
      m_previousExport(Globals::ExportRawData), m_previousCondensed(Globals::CondensedView)
{
    Globals::WorkFolder = m_dir.path();
    Globals::DataFolder = Data();
    QDir(m_dir.path()).mkdir(QStringLiteral("Data"));
    Globals::ExportRawData = false;
    Globals::CondensedView = false;
}

TrendFolders::~TrendFolders()
{
    Globals::WorkFolder = m_previousWork;
    Globals::DataFolder = m_previousData;
    Globals::ExportRawData = m_previousExport;
    Globals::CondensedView = m_previousCondensed;
}

QString TrendFolders::Data() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Data"));
}

QString TrendFolders::Save(const QByteArray &bytes, const QString &name) const
{
    const QString path = QDir(m_dir.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}
