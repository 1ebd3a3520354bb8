#pragma once

#include <QByteArray>
#include <QString>

namespace FileSave
{
// A file made by a save and then written in place, piece by piece (the memory image: saved blank, then
// each block written where it belongs as it arrives). The first content is put in place as every save
// puts a file (links followed or refused, a file the user may not write refused, the old file's mode);
// the pieces then go into the very file that save made, whatever takes its name later, through
// FileSystemCalls: every seek and write checked, and at the close the data synced and the close
// checked.
class InPlaceFile
{
  public:
    InPlaceFile() = default;
    // Closes a file still open without looking at the result: Close is the end that is checked.
    ~InPlaceFile();
    InPlaceFile(const InPlaceFile &) = delete;
    InPlaceFile &operator=(const InPlaceFile &) = delete;

    // Saves `content` at `path` and keeps the new file open (a file open before is closed first);
    // false with Reason() when nothing was put in place.
    bool Create(const QString &path, const QByteArray &content);
    bool IsOpen() const { return m_fd >= 0; }
    QString Path() const { return m_path; }

    // Writes the bytes at `offset`; false once any write has failed (the first reason sticks).
    bool WriteAt(qint64 offset, const QByteArray &bytes);
    // Syncs and closes the file; false with Reason() when that or any write before failed.
    bool Close();
    // Why the file could not be written ("" while nothing failed).
    QString Reason() const { return m_reason; }

  private:
    bool Fail(int error);

    QString m_path;
    int m_fd = -1;
    QString m_reason;
};
} // namespace FileSave
