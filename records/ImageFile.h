#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Read-only access to a memory image file for the log readers. Opening never creates a file, and a
// read tells how many of its bytes the file really held, so a reader can tell a short image from an
// erased one instead of decoding zeros that were never there.
class ImageFile
{
  public:
    // False when the file is missing or cannot be read; ErrorString() then says why.
    bool Open(const QString &path);
    void Close() { m_file.close(); }
    QString ErrorString() const { return m_error; }
    qint64 Size() const { return m_size; }

    // The count bytes at the image offset; bytes past the end of the file read as 0. present, when
    // given, receives the number of bytes that came from the file. An empty array on a read failure.
    QByteArray Read(qint64 offset, int count, int *present = nullptr);
    bool Failed() const { return m_failed; }

  private:
    QFile m_file;
    QString m_error;
    qint64 m_size = 0;
    bool m_failed = false;
};
