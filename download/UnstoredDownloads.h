#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The instruments whose last download was not stored whole: their loggers hold the only copy of logs,
// and the logger clear warns of it. The memory outlives the program in a small file of its own beside
// the store (VQ3500.unstored beside VQ3500.mdb): an instrument is listed there, by its serial number
// as the link reads it, from a download of it that was not stored until one that was, or until its
// logger was cleared.
//
// The file is written whole through the one save; a serial number goes into its content escaped (one
// line each, percent-encoded UTF-8), so that no serial number can make another entry. A missing file
// remembers nothing. A file that cannot be read (a link, a second name, a folder or anything but a plain
// file in its place, a failed read) or whose content this program did not write leaves every
// instrument it may list in doubt: the clear warns then, and a link or second name is never written
// through (a damaged file is written anew with the entries it still holds). An instrument whose entry
// could not be written is still warned about until the program ends, and so is every instrument after
// a download not stored whose instrument was never identified.
class UnstoredDownloads
{
  public:
    // The file beside the database at `databasePath`; "" when no database is set.
    static QString PathFor(const QString &databasePath);

    // `databasePath` gives the store's path at each use: the settings may move the store.
    explicit UnstoredDownloads(std::function<QString()> databasePath);

    // What is known of an instrument's logger before it is cleared.
    struct Knowledge {
        enum class Kind {
            NothingKept, // every download of it that the memory knows of was stored
            NotStored,   // its last download was not stored whole
            InDoubt,     // the memory cannot be read: `path` and `reason` say why
        };
        Kind kind = Kind::NothingKept;
        QString path;
        QString reason;
    };
    // `serialNo` empty (nullopt) when the instrument's identity was not read.
    Knowledge BeforeClear(const std::optional<QString> &serialNo) const;

    // What became of the memory after a change.
    struct Change {
        bool kept = true; // the memory holds the change (or needed none)
        QString path;     // its file
        // Why the change could not be written, or why the file was written anew (its content was not
        // this program's); "" when neither.
        QString problem;
    };
    // A download of `serialNo` ended, stored whole or not. A download not stored that could not be
    // written is warned of until the program ends all the same; a stored one leaves the entry.
    Change DownloadEnded(const std::optional<QString> &serialNo, bool stored);
    // The logger of `serialNo` was cleared: it holds nothing the store lacks.
    Change LoggerCleared(const std::optional<QString> &serialNo);

  private:
    Change Remember(const QString &serialNo);
    Change Forget(const std::optional<QString> &serialNo);

    std::function<QString()> m_databasePath;
    // Serial numbers whose entry could not be written.
    QSet<QString> m_keptHere;
    // A download not stored of an instrument never identified.
    bool m_unidentifiedNotStored = false;
};
