#include "download/UnstoredDownloads.h"

#include "core/FileRefusal.h"
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/FileTurnLock.h"
#include "core/Messages.h"
#include "download/WindowEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace
{
const QByteArray UnstoredHeading = QByteArrayLiteral("VQ3500 downloads not stored");
const QByteArray UnstoredSerialKey = QByteArrayLiteral("serial ");
const QByteArray UnstoredUnidentifiedKey = QByteArrayLiteral("unidentified ");
// A line of an earlier record this program could not read, kept escaped so that it never reads as
// an entry.
const QByteArray UnstoredUnreadKey = QByteArrayLiteral("unread ");
const QString UnstoredFileName = QStringLiteral("VQ3500.unstored");
// Far above what the program writes (a few dozen bytes an instrument): anything larger is not its file.
constexpr qint64 LargestUnstoredFile = 1024 * 1024;
// The mark of an earlier version's download whose instrument was never identified: this many
// hexadecimal digits.
constexpr int UnstoredTokenDigits = 16;

constexpr int UnstoredLineNotOurs = 9894;
constexpr int UnstoredTooLarge = 9895;
constexpr int UnstoredNoDatabase = 9896;
constexpr int UnstoredKeepsUnreadLines = 9952;
constexpr int UnstoredLockRefused = 9967;

// A record as read: its entries, the lines it holds that are no entry, and whether it could be read
// whole and was this program's.
struct UnstoredFile {
    enum class State { Read, Damaged, Unreadable };
    State state = State::Read;
    QStringList serials;
    QStringList unidentified;
    QList<QByteArray> unread; // carried into the record when it is written anew
    QString reason;           // why it is damaged or unreadable
};

UnstoredFile UnstoredProblem(UnstoredFile::State state, const QString &reason)
{
    UnstoredFile file;
    file.state = state;
    file.reason = reason;
    return file;
}

// The text after `key` when the line is `key` and bytes percent-encoded exactly as the writer encodes
// them.
std::optional<QByteArray> UnstoredEscaped(const QByteArray &line, const QByteArray &key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    const QByteArray encoded = line.mid(key.size());
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (bytes.toPercentEncoding() != encoded)
        return std::nullopt;
    return bytes;
}

std::optional<QString> UnstoredSerial(const QByteArray &line)
{
    const std::optional<QByteArray> bytes = UnstoredEscaped(line, UnstoredSerialKey);
    if (!bytes)
        return std::nullopt;
    const QString serialNo = QString::fromUtf8(*bytes);
    if (serialNo.toUtf8() != *bytes)
        return std::nullopt;
    return serialNo;
}

bool IsUnstoredToken(const QByteArray &token)
{
    if (token.size() != UnstoredTokenDigits)
        return false;
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// One line after the heading, into the record; false when the program does not write such a line.
bool TakeUnstoredLine(const QByteArray &line, UnstoredFile &file)
{
    if (const std::optional<QString> serialNo = UnstoredSerial(line)) {
        file.serials << *serialNo;
        return true;
    }
    if (line.startsWith(UnstoredUnidentifiedKey) &&
        IsUnstoredToken(line.mid(UnstoredUnidentifiedKey.size()))) {
        file.unidentified << QString::fromLatin1(line.mid(UnstoredUnidentifiedKey.size()));
        return true;
    }
    if (const std::optional<QByteArray> unread = UnstoredEscaped(line, UnstoredUnreadKey)) {
        file.unread << *unread;
        return true;
    }
    return false;
}

// Every line ends with a line break (a CR before it is a copy's, and read past). What is recognised is
// taken; every other line that holds anything is kept to be carried, and the record is damaged.
UnstoredFile ParsedUnstored(const QByteArray &bytes)
{
    UnstoredFile file;
    QList<QByteArray> lines = bytes.split('\n');
    const bool cutShort = !lines.last().isEmpty();
    if (!cutShort)
        lines.removeLast();
    int firstForeign = 0;
    int firstUnread = 0; // a line an earlier rewrite kept
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        const bool whole = !(cutShort && i == lines.size() - 1);
        if (whole && line.endsWith('\r'))
            line.chop(1);
        const qsizetype unreadBefore = file.unread.size();
        const bool recognised = whole && (i == 0 ? line == UnstoredHeading : TakeUnstoredLine(line, file));
        if (recognised && file.unread.size() > unreadBefore && firstUnread == 0)
            firstUnread = int(i) + 1;
        if (recognised)
            continue;
        if (firstForeign == 0)
            firstForeign = int(i) + 1;
        if (!lines[i].isEmpty())
            file.unread << lines[i];
    }
    if (lines.isEmpty())
        firstForeign = 1; // not even the heading
    if (firstForeign != 0) {
        file.state = UnstoredFile::State::Damaged;
        file.reason = modMain::LoadMessage(UnstoredLineNotOurs, firstForeign);
    } else if (!file.unread.isEmpty()) {
        file.state = UnstoredFile::State::Damaged;
        file.reason = modMain::LoadMessage(UnstoredKeepsUnreadLines, firstUnread);
    }
    return file;
}

// Reads the whole record as the program reads its own small files: no link followed, no pipe waited on.
UnstoredFile ReadUnstored(const QString &path)
{
    using State = FileSave::OwnFileRead::State;
    if (path.isEmpty())
        return UnstoredProblem(UnstoredFile::State::Unreadable, modMain::LoadMessage(UnstoredNoDatabase));
    const FileSave::OwnFileRead found = FileSave::ReadOwnFile(path, LargestUnstoredFile);
    switch (found.state) {
    case State::Missing:
        return {};
    case State::Failed:
        return UnstoredProblem(UnstoredFile::State::Unreadable, FileSave::SystemReason(found.error));
    case State::TooLarge:
        // Not read whole: never written over.
        return UnstoredProblem(UnstoredFile::State::Unreadable, modMain::LoadMessage(UnstoredTooLarge));
    case State::NotAFile:
    case State::Read:
        break;
    }
    if (const QString refusal = FileRefusal::Reason(found.kind, found.links); !refusal.isEmpty())
        return UnstoredProblem(UnstoredFile::State::Unreadable, refusal);
    return ParsedUnstored(found.bytes);
}

QByteArray UnstoredText(const UnstoredFile &file)
{
    QByteArray text = UnstoredHeading + '\n';
    for (const QString &serialNo : file.serials)
        text += UnstoredSerialKey + serialNo.toUtf8().toPercentEncoding() + '\n';
    for (const QString &token : file.unidentified)
        text += UnstoredUnidentifiedKey + token.toLatin1() + '\n';
    for (const QByteArray &line : file.unread)
        text += UnstoredUnreadKey + line.toPercentEncoding() + '\n';
    return text;
}

// What a change of one record under its lock came to.
struct UnstoredWrite {
    enum class Outcome { Written, Unchanged, Refused };
    Outcome outcome = Outcome::Unchanged;
    QString reason; // Refused: why; Written: why it was written anew with lines it could not read ("" if not)
};

// Makes `folder` and every missing folder above it; false with the system's reason for the first that
// could not be made (a parent the user may not write says so, not that the folder is missing).
bool MakeUnstoredFolder(const QString &folder, QString *why)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink()) {
        // Something else in its place (a file, a link leading nowhere) is never replaced.
        *why = FileSave::SystemReason(ENOTDIR);
        return false;
    }
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !MakeUnstoredFolder(parent, why))
        return false;
    if (FileSystemCalls::Current().mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
        return true;
    const int error = errno;
    // Another copy of the program may have made it meanwhile.
    if (error == EEXIST && QFileInfo(folder).isDir())
        return true;
    *why = FileSave::SystemReason(error);
    return false;
}

// The user's data folder by the XDG base directory rules: $XDG_DATA_HOME when it is an absolute path (a
// relative one is ignored), else .local/share in the home folder, which $HOME names or, when it is unset
// or not absolute, the account's entry; "" when none is known.
QString UserDataHome()
{
    const QString named = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(named))
        return QDir::cleanPath(named);
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home)) {
        const passwd *account = ::getpwuid(::geteuid());
        home = account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
    }
    if (!QDir::isAbsolutePath(home))
        return {};
    return QDir::cleanPath(home + QStringLiteral("/.local/share"));
}

// Reads the record at `path`, lets `change` change it (false: nothing to write) and writes it whole, all
// under the record's lock, so that no other copy of the program writes it in between and loses this
// change or has its own lost. The record's folder is made when missing (the user's may not exist yet),
// and one that cannot be made refuses the change with the system's reason.
UnstoredWrite ChangeUnstored(const QString &path, const std::function<void(int)> &pause,
                             const std::function<bool(UnstoredFile &)> &change)
{
    using Outcome = UnstoredWrite::Outcome;
    if (path.isEmpty())
        return {Outcome::Refused, ReadUnstored(path).reason};
    if (QString why; !MakeUnstoredFolder(QFileInfo(path).absolutePath(), &why))
        return {Outcome::Refused, why};
    // A lock that refuses is named, not its record: the record itself may be sound or not there at all.
    const QString lockPath = FileTurnLock::PathFor(path);
    const FileTurnLock lock(lockPath, pause);
    if (!lock.Held())
        return {Outcome::Refused,
                modMain::LoadMessage(UnstoredLockRefused, QDir::toNativeSeparators(lockPath), lock.Failure())};
    UnstoredFile file = ReadUnstored(path);
    if (file.state == UnstoredFile::State::Unreadable)
        return {Outcome::Refused, file.reason};
    if (!change(file))
        return {};
    QString why;
    if (!FileSave::Save(path, UnstoredText(file), &why))
        return {Outcome::Refused, why};
    return {Outcome::Written, file.state == UnstoredFile::State::Damaged ? file.reason : QString()};
}

// A record's change to tell: refused for `problem`, or written anew (`kept`) for it.
UnstoredDownloads::Change UnstoredChangeOf(const QString &path, const QString &problem, bool kept = false)
{
    UnstoredDownloads::Change change;
    change.path = path;
    change.problem = problem;
    change.kept = kept;
    return change;
}

// What to tell of a record's change: a refusal, or a record written anew with lines it could not read.
std::optional<UnstoredDownloads::Change> UnstoredChangeToTell(const QString &path, const UnstoredWrite &write)
{
    switch (write.outcome) {
    case UnstoredWrite::Outcome::Refused:
        return UnstoredChangeOf(path, write.reason);
    case UnstoredWrite::Outcome::Written:
        if (!write.reason.isEmpty())
            return UnstoredChangeOf(path, write.reason, true);
        break;
    case UnstoredWrite::Outcome::Unchanged:
        break;
    }
    return std::nullopt;
}

// What the records made of one change that adds an entry: the first record that holds it, whether one
// refused it, and what to tell.
struct UnstoredTally {
    UnstoredDownloads::Changes changes;
    QString heldIn;
    bool refused = false;

    void Take(const QString &path, const UnstoredWrite &write)
    {
        if (write.outcome == UnstoredWrite::Outcome::Refused)
            refused = true;
        else if (heldIn.isEmpty())
            heldIn = path;
        if (const std::optional<UnstoredDownloads::Change> change = UnstoredChangeToTell(path, write))
            changes << *change;
    }
};

// The mark of `serialNo` into every record at `places` that takes it.
UnstoredTally WriteUnstoredMark(const QStringList &places, const std::function<void(int)> &pause,
                                const QString &serialNo)
{
    UnstoredTally tally;
    for (const QString &path : places) {
        tally.Take(path, ChangeUnstored(path, pause, [&serialNo](UnstoredFile &file) {
                       if (!file.serials.contains(serialNo))
                           file.serials << serialNo;
                       else if (file.state == UnstoredFile::State::Read)
                           return false; // held as it is
                       return true;
                   }));
    }
    return tally;
}

// The refusals among `changes` are held by `keptIn`, or, when none took the change, the list ends with
// the mark of `serialNo` lasting in memory only.
void TellWhereUnstoredChangeLives(UnstoredDownloads::Changes &changes, const QString &keptIn,
                                  const QString &serialNo)
{
    if (keptIn.isEmpty()) {
        UnstoredDownloads::Change inMemory;
        inMemory.onlyInMemory = true;
        inMemory.serialNo = serialNo;
        changes << inMemory;
        return;
    }
    for (UnstoredDownloads::Change &change : changes) {
        if (!change.kept)
            change.keptIn = keptIn;
    }
}

// Whether two record paths name one file: the same path, or the same name in one folder reached two ways.
bool SameUnstoredFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.absoluteFilePath() == second.absoluteFilePath())
        return true;
    const QString firstFolder = QFileInfo(first.absolutePath()).canonicalFilePath();
    return !firstFolder.isEmpty() && first.fileName() == second.fileName() &&
           firstFolder == QFileInfo(second.absolutePath()).canonicalFilePath();
}
} // namespace

QString UnstoredDownloads::PathFor(const QString &databasePath)
{
    if (databasePath.isEmpty())
        return {};
    const QFileInfo database(databasePath);
    return database.dir().filePath(database.completeBaseName() + QStringLiteral(".unstored"));
}

QString UnstoredDownloads::SecondPlace()
{
    QString folder = UserDataHome();
    if (folder.isEmpty())
        return {};
    // The application's own folder in it, as Qt names it.
    for (const QString &name : {QCoreApplication::organizationName(), QCoreApplication::applicationName()}) {
        if (!name.isEmpty())
            folder += QLatin1Char('/') + name;
    }
    return QDir(folder).filePath(UnstoredFileName);
}

UnstoredDownloads::UnstoredDownloads(std::function<QString()> databasePath,
                                     std::function<QString()> secondPlace)
    : PauseForLock(&RunWindowEventsFor), m_databasePath(std::move(databasePath)),
      m_secondPlace(std::move(secondPlace))
{
}

std::function<void(int)> UnstoredDownloads::LockPause() const
{
    if (PauseForLock)
        return PauseForLock;
    return &RunWindowEventsFor;
}

// The record beside the store first, then the user's one when it is another file.
QStringList UnstoredDownloads::Places() const
{
    QStringList places{PathFor(m_databasePath())};
    const QString second = m_secondPlace ? m_secondPlace() : QString();
    if (!second.isEmpty() && (places[0].isEmpty() || !SameUnstoredFile(second, places[0])))
        places << second;
    return places;
}

UnstoredDownloads::Knowledge UnstoredDownloads::BeforeClear(const QString &serialNo)
{
    using Kind = Knowledge::Kind;
    WriteKeptMarks();
    if (m_keptHere.contains(serialNo))
        return {Kind::NotStored, {}, {}, {}};
    const QStringList places = Places();
    QList<UnstoredFile> files;
    for (const QString &path : places)
        files << ReadUnstored(path);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].serials.contains(serialNo))
            return {Kind::NotStored, places[i], {}, {}};
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].state != UnstoredFile::State::Read)
            return {Kind::InDoubt, places[i], files[i].reason, {}};
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!files[i].unidentified.isEmpty())
            return {Kind::Unidentified,
                    places[i],
                    {},
                    QString::fromLatin1(UnstoredUnidentifiedKey) + files[i].unidentified.first()};
    }
    return {Kind::NothingKept, places[0], {}, {}};
}

UnstoredDownloads::Mark UnstoredDownloads::DownloadStarts(const QString &serialNo, Changes *changes)
{
    WriteKeptMarks();
    Mark mark;
    mark.serialNo = serialNo;
    *changes = Remember(serialNo, &mark.recorded);
    return mark;
}

UnstoredDownloads::Changes UnstoredDownloads::DownloadEnded(const Mark &mark, bool stored)
{
    if (stored)
        return Forget({mark.serialNo});
    // Not stored: the mark stands. One that no record took at the start is tried again, without a word
    // more when still none takes it: that was said at the start.
    WriteKeptMarks();
    return {};
}

QStringList UnstoredDownloads::KeptOnlyInMemory()
{
    WriteKeptMarks();
    QStringList kept(m_keptHere.begin(), m_keptHere.end());
    kept.sort();
    return kept;
}

void UnstoredDownloads::WriteKeptMarks()
{
    const QStringList kept(m_keptHere.begin(), m_keptHere.end());
    for (const QString &serialNo : kept) {
        if (!WriteUnstoredMark(Places(), LockPause(), serialNo).heldIn.isEmpty())
            m_keptHere.remove(serialNo);
    }
}

UnstoredDownloads::Changes UnstoredDownloads::LoggerCleared(const QString &serialNo)
{
    return Forget({serialNo});
}

// The mark into both records; what neither takes is kept in the memory of this run. `onDisk` tells
// whether a record holds it.
UnstoredDownloads::Changes UnstoredDownloads::Remember(const QString &serialNo, bool *onDisk)
{
    UnstoredTally tally = WriteUnstoredMark(Places(), LockPause(), serialNo);
    *onDisk = !tally.heldIn.isEmpty();
    if (*onDisk)
        m_keptHere.remove(serialNo);
    else
        m_keptHere.insert(serialNo);
    if (tally.refused)
        TellWhereUnstoredChangeLives(tally.changes, tally.heldIn, serialNo);
    return tally.changes;
}


// The serial numbers out of every record that lists them and of this run's memory; a record that cannot
// be read or written is told of.
UnstoredDownloads::Changes UnstoredDownloads::Forget(const QStringList &serialNos)
{
    for (const QString &serialNo : serialNos)
        m_keptHere.remove(serialNo);
    WriteKeptMarks();
    Changes changes;
    for (const QString &path : Places()) {
        // Without a database there is no record to clean.
        if (path.isEmpty())
            continue;
        // A look without the lock first: a record that lists none of them is neither locked nor written.
        const UnstoredFile before = ReadUnstored(path);
        if (before.state == UnstoredFile::State::Unreadable) {
            changes << UnstoredChangeOf(path, before.reason);
            continue;
        }
        if (std::none_of(serialNos.begin(), serialNos.end(),
                         [&before](const QString &serialNo) { return before.serials.contains(serialNo); }))
            continue;
        const UnstoredWrite write = ChangeUnstored(path, LockPause(), [&serialNos](UnstoredFile &file) {
            bool listed = false;
            for (const QString &serialNo : serialNos)
                listed = file.serials.removeAll(serialNo) > 0 || listed;
            return listed;
        });
        if (const std::optional<Change> change = UnstoredChangeToTell(path, write))
            changes << *change;
    }
    return changes;
}

UnstoredDownloads::Changes UnstoredDownloads::SerialNoWritten(const QString &before, const QString &after)
{
    if (before == after)
        return {};
    WriteKeptMarks();
    const bool inMemory = m_keptHere.contains(before);
    if (inMemory)
        m_keptHere.insert(after);
    UnstoredTally tally;
    for (const QString &path : Places()) {
        if (path.isEmpty() || !ReadUnstored(path).serials.contains(before))
            continue;
        tally.Take(path, ChangeUnstored(path, LockPause(), [&](UnstoredFile &file) {
                       if (!file.serials.contains(before) || file.serials.contains(after))
                           return false;
                       file.serials << after;
                       return true;
                   }));
    }
    if (!tally.refused)
        return tally.changes;
    // A record that lists the logger under its old number could not take the new one: warned of here.
    if (tally.heldIn.isEmpty() && !inMemory)
        m_keptHere.insert(after);
    TellWhereUnstoredChangeLives(tally.changes, tally.heldIn, after);
    return tally.changes;
}
