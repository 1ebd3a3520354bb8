#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// What a log collection decodes: the memory image file at a path (the import of the file the last download
// left, the tools), or an image held in memory (a download's proven image: the file is no stand-in for it,
// since any program of the user's account may write the file meanwhile).
class ImageSource
{
  public:
    // The image file at `path`: a collection handed it reads that file, whatever wrote it last. Named, never
    // converted from a path, so that no caller hands a collection the file where it meant the bytes it holds.
    static ImageSource File(const QString &path);
    static ImageSource Held(const QByteArray &image);

    bool IsHeld() const { return m_held.has_value(); }
    QString Path() const { return m_path; }
    // The image held (empty for a file).
    QByteArray HeldImage() const { return m_held.value_or(QByteArray()); }
    // How a failure line names it.
    QString Name() const;

  private:
    ImageSource() = default;

    QString m_path;
    std::optional<QByteArray> m_held;
};

// Read-only access to a memory image for the log readers. Opening never creates a file, and a read tells
// how many of its bytes the image really held, so a reader can tell a short image from an erased one
// instead of decoding zeros that were never there.
class ImageFile
{
  public:
    // False when the file is missing or cannot be read; ErrorString() then says why. An image held in
    // memory always opens.
    bool Open(const ImageSource &source);
    void Close() { m_device->close(); }
    QString ErrorString() const { return m_error; }
    qint64 Size() const { return m_size; }
    // The image open, for the readers that walk it themselves.
    QIODevice &Device() { return *m_device; }

    // The count bytes at the image offset; bytes past the end of the image read as 0. present, when
    // given, receives the number of bytes that came from the image. An empty array on a read failure.
    QByteArray Read(qint64 offset, int count, int *present = nullptr);
    bool Failed() const { return m_failed; }

  private:
    QFile m_file;
    QBuffer m_held;
    QIODevice *m_device = &m_file;
    QString m_error;
    qint64 m_size = 0;
    bool m_failed = false;
};
