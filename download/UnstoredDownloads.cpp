#include "download/UnstoredDownloads.h"

#include "core/FileSave.h"
#include "core/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace
{
const QByteArray UnstoredHeading = QByteArrayLiteral("VQ3500 downloads not stored");
const QByteArray UnstoredEntryKey = QByteArrayLiteral("serial ");
// Far above what the program writes (a few dozen bytes an instrument): anything larger is not its file.
constexpr qint64 LargestUnstoredFile = 1024 * 1024;

constexpr int UnstoredIsLink = 9821;
constexpr int UnstoredHasSecondName = 9822;
constexpr int UnstoredIsFolder = 9823;
constexpr int UnstoredIsNoFile = 9826;
constexpr int UnstoredLineNotOurs = 9894;
constexpr int UnstoredTooLarge = 9895;
constexpr int UnstoredNoDatabase = 9896;

// The file as read: its entries, and whether it could be read and was this program's.
struct UnstoredFile {
    enum class State { Read, Damaged, Unreadable };
    State state = State::Read;
    QStringList serials;
    QString reason; // why it is damaged or unreadable
};

UnstoredFile UnstoredProblem(UnstoredFile::State state, const QString &reason)
{
    UnstoredFile file;
    file.state = state;
    file.reason = reason;
    return file;
}

// Why what the read found is not read or written: anything but a plain file of one name.
QString UnstoredRefusal(const FileSave::OwnFileRead &found)
{
    if (found.kind == S_IFLNK)
        return modMain::LoadMessage(UnstoredIsLink);
    if (found.kind == S_IFDIR)
        return modMain::LoadMessage(UnstoredIsFolder);
    if (found.kind != S_IFREG)
        return modMain::LoadMessage(UnstoredIsNoFile);
    if (found.links > 1)
        return modMain::LoadMessage(UnstoredHasSecondName);
    return {};
}

// An entry's serial number, when the line is one this program writes: the key, then the UTF-8 bytes
// percent-encoded exactly as the writer encodes them.
std::optional<QString> UnstoredEntry(const QByteArray &line)
{
    if (!line.startsWith(UnstoredEntryKey))
        return std::nullopt;
    const QByteArray encoded = line.mid(UnstoredEntryKey.size());
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    if (bytes.toPercentEncoding() != encoded)
        return std::nullopt;
    const QString serialNo = QString::fromUtf8(bytes);
    if (serialNo.toUtf8() != bytes)
        return std::nullopt;
    return serialNo;
}

// Every line ends with a line break; the entries of the lines that are this program's are kept even
// when others are not.
UnstoredFile ParsedUnstored(const QByteArray &bytes)
{
    UnstoredFile file;
    const QList<QByteArray> lines = bytes.split('\n');
    const auto damaged = [&file](qsizetype index) {
        if (file.state == UnstoredFile::State::Read) {
            file.state = UnstoredFile::State::Damaged;
            file.reason = modMain::LoadMessage(UnstoredLineNotOurs, index + 1);
        }
    };
    if (lines.first() != UnstoredHeading)
        damaged(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        const std::optional<QString> serialNo = i < lines.size() - 1 ? UnstoredEntry(lines[i]) : std::nullopt;
        if (serialNo)
            file.serials << *serialNo;
        else
            damaged(i);
    }
    return file;
}

// Reads the whole file as the program reads its own small files: no link followed, no pipe waited on.
UnstoredFile ReadUnstored(const QString &path)
{
    using State = FileSave::OwnFileRead::State;
    const FileSave::OwnFileRead found = FileSave::ReadOwnFile(path, LargestUnstoredFile);
    switch (found.state) {
    case State::Missing:
        return {};
    case State::Failed:
        return UnstoredProblem(UnstoredFile::State::Unreadable, FileSave::SystemReason(found.error));
    case State::TooLarge:
        return UnstoredProblem(UnstoredFile::State::Damaged, modMain::LoadMessage(UnstoredTooLarge));
    case State::NotAFile:
    case State::Read:
        break;
    }
    if (const QString refusal = UnstoredRefusal(found); !refusal.isEmpty())
        return UnstoredProblem(UnstoredFile::State::Unreadable, refusal);
    return ParsedUnstored(found.bytes);
}

QByteArray UnstoredText(const QStringList &serials)
{
    QByteArray text = UnstoredHeading + '\n';
    for (const QString &serialNo : serials)
        text += UnstoredEntryKey + serialNo.toUtf8().toPercentEncoding() + '\n';
    return text;
}
} // namespace

QString UnstoredDownloads::PathFor(const QString &databasePath)
{
    if (databasePath.isEmpty())
        return {};
    const QFileInfo database(databasePath);
    return database.dir().filePath(database.completeBaseName() + QStringLiteral(".unstored"));
}

UnstoredDownloads::UnstoredDownloads(std::function<QString()> databasePath)
    : m_databasePath(std::move(databasePath))
{
}

UnstoredDownloads::Knowledge UnstoredDownloads::BeforeClear(const std::optional<QString> &serialNo) const
{
    using Kind = Knowledge::Kind;
    if (m_unidentifiedNotStored || (serialNo && m_keptHere.contains(*serialNo)))
        return {Kind::NotStored, {}, {}};
    const QString path = PathFor(m_databasePath());
    if (path.isEmpty())
        return {Kind::InDoubt, path, modMain::LoadMessage(UnstoredNoDatabase)};
    const UnstoredFile file = ReadUnstored(path);
    if (serialNo && file.serials.contains(*serialNo))
        return {Kind::NotStored, path, {}};
    if (file.state != UnstoredFile::State::Read)
        return {Kind::InDoubt, path, file.reason};
    return {Kind::NothingKept, path, {}};
}

UnstoredDownloads::Change UnstoredDownloads::DownloadEnded(const std::optional<QString> &serialNo,
                                                           bool stored)
{
    if (stored)
        return Forget(serialNo);
    if (serialNo)
        return Remember(*serialNo);
    // No entry can name it: every clear is warned of until a download is stored.
    m_unidentifiedNotStored = true;
    return {};
}

UnstoredDownloads::Change UnstoredDownloads::LoggerCleared(const std::optional<QString> &serialNo)
{
    return Forget(serialNo);
}

UnstoredDownloads::Change UnstoredDownloads::Remember(const QString &serialNo)
{
    Change change;
    change.path = PathFor(m_databasePath());
    UnstoredFile file;
    if (change.path.isEmpty())
        file = UnstoredProblem(UnstoredFile::State::Unreadable, modMain::LoadMessage(UnstoredNoDatabase));
    else
        file = ReadUnstored(change.path);
    if (file.state == UnstoredFile::State::Read && file.serials.contains(serialNo))
        return change;
    change.problem = file.reason;
    if (file.state != UnstoredFile::State::Unreadable) {
        if (!file.serials.contains(serialNo))
            file.serials << serialNo;
        QString why;
        if (FileSave::Save(change.path, UnstoredText(file.serials), &why))
            return change;
        change.problem = why;
    }
    change.kept = false;
    m_keptHere.insert(serialNo);
    return change;
}

UnstoredDownloads::Change UnstoredDownloads::Forget(const std::optional<QString> &serialNo)
{
    m_unidentifiedNotStored = false;
    Change change;
    if (!serialNo)
        return change;
    m_keptHere.remove(*serialNo);
    change.path = PathFor(m_databasePath());
    if (change.path.isEmpty())
        return change;
    UnstoredFile file = ReadUnstored(change.path);
    if (file.state == UnstoredFile::State::Read && !file.serials.contains(*serialNo))
        return change;
    change.problem = file.reason;
    if (file.state != UnstoredFile::State::Unreadable) {
        file.serials.removeAll(*serialNo);
        QString why;
        if (FileSave::Save(change.path, UnstoredText(file.serials), &why))
            return change;
        change.problem = why;
    }
    change.kept = false;
    return change;
}
