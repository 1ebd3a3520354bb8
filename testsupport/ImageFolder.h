#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder for memory-image files of a test; it goes with the object.
class ImageFolder
{
  public:
    // Writes the bytes to a file of the folder and gives its path.
    QString Save(const QByteArray &bytes, const QString &name = QStringLiteral("BIN.DAT")) const;
    QString Path(const QString &name) const { return m_dir.filePath(name); }

  private:
    QTemporaryDir m_dir;
};
