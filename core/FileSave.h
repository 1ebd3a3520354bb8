#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include <functional>

// Saving a file the user named: the list export, the log and detail exports, the station list and the
// PDF report. The new content goes to a temporary file beside the target, which replaces the target
// only when every write, the final flush and the file's status succeeded, so a full disk or a removed
// medium leaves the old file as it was.
namespace FileSave
{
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
    // The temporary file, for writers that take a device (a PDF writer, a text stream).
    QIODevice &Device() { return m_file; }
    // False once any write has failed, whatever later writes did.
    bool Write(const QByteArray &bytes);
    // Flushes, checks that no write failed and puts the file in place; false leaves the old one.
    // `errnoOfWrites`: the system's error right after writes made on Device() directly, for a
    // reason when Qt has none.
    bool Commit(int errnoOfWrites = 0);
    void Cancel();
    // Why the file could not be written ("" while nothing failed).
    QString Reason() const { return m_reason; }
    QString Path() const { return m_path; }

  private:
    bool Fail(const QString &reason);

    QString m_path;
    QSaveFile m_file;
    QString m_reason;
};

// Writes the file whole through `write`, which returns false (with *why) when it fails on its own;
// a failed write to the device is caught even when `write` does not check it. false with *why = the
// reason when nothing was put in place.
using Writer = std::function<bool(QIODevice &device, QString *why)>;
bool Save(const QString &path, const Writer &write, QString *why);
bool Save(const QString &path, const QByteArray &bytes, QString *why);

// The failure message in the edition in use: the file (native separators) and the reason.
QString FailureText(const QString &path, const QString &why);

// The path a save dialog proposes: `defaultName` in the work folder the first time; later the last
// path saved, with its last three characters made the default name's extension when they differ
// from it in more than case (Sample.txt -> Sample.csv, Log.CSV stays).
QString ProposedPath(const QString &lastPath, const QString &workFolder, const QString &defaultName);
} // namespace FileSave
