#include "download/UnstoredDownloads.h"

#include "core/FileRefusal.h"
#include "core/FileSave.h"
#include "core/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>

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
// An unidentified download's mark: this many hexadecimal digits.
constexpr int UnstoredTokenDigits = 16;

constexpr int UnstoredLineNotOurs = 9894;
constexpr int UnstoredTooLarge = 9895;
constexpr int UnstoredNoDatabase = 9896;
constexpr int UnstoredKeepsUnreadLines = 9952;

// A record as read: its entries, the lines it holds that are no entry, and whether it could be read
// whole and was this program's.
struct UnstoredFile {
    enum class State { Read, Damaged, Unreadable };
    State state = State::Read;
    QStringList serials;
    QStringList unidentified;
    QList<QByteArray> unread; // carried into the record when it is written anew
    QString reason;           // why it is damaged or unreadable
    bool Lists() const { return !serials.isEmpty() || !unidentified.isEmpty(); }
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
    if (line.startsWith(UnstoredUnidentifiedKey) && IsUnstoredToken(line.mid(UnstoredUnidentifiedKey.size()))) {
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
        const bool recognised =
            whole && (i == 0 ? line == UnstoredHeading : TakeUnstoredLine(line, file));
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

// Writes the record whole; its folder is made when missing (the second place may not exist yet). A
// folder that could not be made fails the save, which gives the system's reason.
bool WriteUnstored(const QString &path, const UnstoredFile &file, QString *why)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return FileSave::Save(path, UnstoredText(file), why);
}

QStringList &UnstoredListOf(UnstoredFile &file, bool unidentified)
{
    return unidentified ? file.unidentified : file.serials;
}

QString NewUnstoredToken()
{
    const quint64 value = QRandomGenerator::global()->generate64();
    return QStringLiteral("%1").arg(value, UnstoredTokenDigits, 16, QLatin1Char('0'));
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
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(UnstoredFileName);
}

UnstoredDownloads::UnstoredDownloads(std::function<QString()> databasePath, std::function<QString()> secondPlace)
    : m_databasePath(std::move(databasePath)), m_secondPlace(std::move(secondPlace))
{
}

// The record beside the store first, then the second one when it is another file.
QStringList UnstoredDownloads::Places() const
{
    QStringList places{PathFor(m_databasePath())};
    const QString second = m_secondPlace ? m_secondPlace() : QString();
    if (!second.isEmpty() && QFileInfo(second).absoluteFilePath() != QFileInfo(places[0]).absoluteFilePath())
        places << second;
    return places;
}

UnstoredDownloads::Knowledge UnstoredDownloads::BeforeClear(const std::optional<QString> &serialNo) const
{
    using Kind = Knowledge::Kind;
    if (serialNo && m_keptHere.contains(*serialNo))
        return {Kind::NotStored, {}, {}};
    const QStringList places = Places();
    QList<UnstoredFile> files;
    for (const QString &path : places)
        files << ReadUnstored(path);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (serialNo && files[i].serials.contains(*serialNo))
            return {Kind::NotStored, places[i], {}};
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].state != UnstoredFile::State::Read)
            return {Kind::InDoubt, places[i], files[i].reason};
    }
    if (!m_unidentifiedHere.isEmpty())
        return {Kind::Unidentified, {}, {}};
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!files[i].unidentified.isEmpty())
            return {Kind::Unidentified, places[i], {}};
    }
    if (!serialNo) {
        if (!m_keptHere.isEmpty())
            return {Kind::NotKnown, {}, {}};
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (files[i].Lists())
                return {Kind::NotKnown, places[i], {}};
        }
    }
    return {Kind::NothingKept, places[0], {}};
}

UnstoredDownloads::Mark UnstoredDownloads::DownloadStarts(const std::optional<QString> &serialNo,
                                                          quint64 connection, Changes *changes)
{
    Mark mark;
    mark.connection = connection;
    mark.serialNo = serialNo;
    if (!serialNo) {
        mark.token = NewUnstoredToken();
        m_unidentifiedOfRun << mark;
    }
    *changes = Remember(serialNo ? Entry{false, *serialNo} : Entry{true, mark.token}, &mark.recorded);
    return mark;
}

UnstoredDownloads::Changes UnstoredDownloads::DownloadEnded(const Mark &mark,
                                                            const std::optional<QString> &serialNoNow,
                                                            bool stored)
{
    const std::optional<QString> serialNo = mark.serialNo ? mark.serialNo : serialNoNow;
    if (stored) {
        // Whole in the store: the instrument's entry goes, and so do the unidentified marks of this
        // connection, which were of this same instrument.
        QList<Entry> done = TakeUnidentifiedOf(mark.connection);
        if (serialNo)
            done << Entry{false, *serialNo};
        return Forget(done);
    }
    // Not stored: the mark stands. One that no record took at the start is tried again.
    bool onDisk = mark.recorded;
    if (!serialNo)
        return onDisk ? Changes{} : Remember({true, mark.token}, &onDisk);
    if (mark.serialNo && onDisk)
        return {};
    Changes changes = Remember({false, *serialNo}, &onDisk);
    // Identified after its memory was read: the instrument's entry stands for its mark, once written.
    if (!mark.serialNo && onDisk) {
        changes += Forget({{true, mark.token}});
        m_unidentifiedOfRun.removeIf([&mark](const Mark &earlier) { return earlier.token == mark.token; });
    }
    return changes;
}

UnstoredDownloads::Changes UnstoredDownloads::LoggerCleared(const std::optional<QString> &serialNo,
                                                            quint64 connection)
{
    QList<Entry> done = TakeUnidentifiedOf(connection);
    if (serialNo)
        done << Entry{false, *serialNo};
    return Forget(done);
}

QList<UnstoredDownloads::Entry> UnstoredDownloads::TakeUnidentifiedOf(quint64 connection)
{
    QList<Entry> entries;
    for (const Mark &earlier : std::as_const(m_unidentifiedOfRun)) {
        if (earlier.connection == connection)
            entries << Entry{true, earlier.token};
    }
    m_unidentifiedOfRun.removeIf([connection](const Mark &earlier) { return earlier.connection == connection; });
    return entries;
}

// The entry into the first record that takes it: beside the store, else the second place, else the
// memory of this run. `onDisk` tells whether a record holds it.
UnstoredDownloads::Changes UnstoredDownloads::Remember(const Entry &entry, bool *onDisk)
{
    Changes refused; // the records that could not take it, in order
    Changes changes;
    for (const QString &path : Places()) {
        UnstoredFile file = ReadUnstored(path);
        QStringList &list = UnstoredListOf(file, entry.unidentified);
        bool held = file.state == UnstoredFile::State::Read && list.contains(entry.value);
        if (!held && file.state != UnstoredFile::State::Unreadable) {
            if (!list.contains(entry.value))
                list << entry.value;
            QString why;
            held = WriteUnstored(path, file, &why);
            if (held && file.state == UnstoredFile::State::Damaged)
                changes << Change{path, file.reason, true, {}};
            if (!held)
                file.reason = why;
        }
        if (held) {
            *onDisk = true;
            for (Change &change : refused)
                change.keptIn = path;
            return refused + changes;
        }
        refused << Change{path, file.reason, false, {}};
    }
    // No record took it: warned of until the program ends.
    (entry.unidentified ? m_unidentifiedHere : m_keptHere).insert(entry.value);
    return refused;
}

// The entries out of every record that lists them; a record that cannot be read is told of.
UnstoredDownloads::Changes UnstoredDownloads::Forget(const QList<Entry> &entries)
{
    for (const Entry &entry : entries)
        (entry.unidentified ? m_unidentifiedHere : m_keptHere).remove(entry.value);
    Changes changes;
    if (entries.isEmpty())
        return changes;
    for (const QString &path : Places()) {
        UnstoredFile file = ReadUnstored(path);
        if (file.state == UnstoredFile::State::Unreadable) {
            // Without a database there is no record to clean.
            if (!path.isEmpty())
                changes << Change{path, file.reason, false, {}};
            continue;
        }
        bool listed = false;
        for (const Entry &entry : entries)
            listed = UnstoredListOf(file, entry.unidentified).removeAll(entry.value) > 0 || listed;
        if (!listed)
            continue;
        QString why;
        if (WriteUnstored(path, file, &why)) {
            if (file.state == UnstoredFile::State::Damaged)
                changes << Change{path, file.reason, true, {}};
        } else {
            changes << Change{path, why, false, {}};
        }
    }
    return changes;
}
