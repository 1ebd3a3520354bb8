#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

// Saving a file: the list export, the log and detail exports, the station list, the PDF report, the
// settings file. The new content goes to a temporary file beside the target, written by the system's
// calls (FileSystemCalls) with every result checked: the whole content, then its data synced to the
// disk, then the file closed, and only then renamed over the target. A short or failed write (a full
// disk), a failed sync or a failed close leave the old file as it was and give the system's reason.
namespace FileSave
{
class TempFileDevice;

// One file written in several steps (a PDF report is painted page by page).
class WholeFile
{
  public:
    explicit WholeFile(const QString &path);
    // Cancels a file that was not committed: the old file stays.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    bool Open();
    // The temporary file, for writers that take a device (a PDF writer, a text stream). A write that
    // fails returns -1 and the failure sticks, whether or not the writer looks.
    QIODevice &Device();
    // False once any write has failed, whatever later writes did.
    bool Write(const QByteArray &bytes);
    // Writes what is buffered, syncs, closes and puts the file in place; false leaves the old one.
    bool Commit();
    // As Commit, and hands over a second descriptor of the file put in place, open for writing (the
    // caller closes it); -1 when the commit failed.
    int CommitKeepingOpen();
    void Cancel();
    // Why the file could not be written ("" while nothing failed).
    QString Reason() const;
    // After a commit: why the folder could not be synced behind the rename ("" when it was). The file
    // is in place either way, but its new name may not survive a power cut.
    QString FolderSyncFailure() const;
    QString Path() const { return m_path; }

  private:
    QString m_path;
    std::unique_ptr<TempFileDevice> m_file;
};

// Writes the file whole through `write`, which returns false (with *why) when it fails on its own;
// a failed write to the device is caught even when `write` does not check it. false with *why = the
// reason when nothing was put in place.
using Writer = std::function<bool(QIODevice &device, QString *why)>;
bool Save(const QString &path, const Writer &write, QString *why);
bool Save(const QString &path, const QByteArray &bytes, QString *why);

// The system's text for an error; 0 (a write that took nothing without an error) is a cut-short write.
QString SystemReason(int error);

// A small file of the program's own read whole, through a descriptor no link leads to, without waiting
// for a pipe's writer. What stands at the path says the caller: `kind` is S_IFLNK for a link, else the
// type of what was opened; `links` its count of names.
struct OwnFileRead {
    enum class State {
        Missing,  // nothing at the path
        Read,     // a plain file of at most `largest` bytes: `bytes` holds it whole
        NotAFile, // a link, a folder, a pipe or anything but a plain file; nothing read
        TooLarge, // a plain file above `largest`; nothing read
        Failed,   // the system refused the open or a read: `error`
    };
    State state = State::Missing;
    QByteArray bytes;
    unsigned kind = 0;
    unsigned long links = 0;
    int error = 0;
};
OwnFileRead ReadOwnFile(const QString &path, qint64 largest);

// Syncs the folder itself, so that a file just put in it keeps its name after a power cut; false with
// the system's reason in *why.
bool SyncFolder(const QString &folder, QString *why);

// The failure message of a save of `path` in the edition in use: the file (native separators) and the
// reason, and that the file of that name is unchanged only where there is one.
QString FailureText(const QString &path, const QString &why);

// The path a save dialog proposes: `defaultName` in the work folder the first time; later the last
// path saved, with its last three characters made the default name's extension when they differ
// from it in more than case (Sample.txt -> Sample.csv, Log.CSV stays).
QString ProposedPath(const QString &lastPath, const QString &workFolder, const QString &defaultName);
} // namespace FileSave
