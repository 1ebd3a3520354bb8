// A folder of entries named from the input around the file a save replaces: plain files, links, second
// names, folders, named pipes, and the temporary files of saves that were stopped. The next save of the
// file removes the stopped saves' files and nothing else: every other entry keeps its kind, its content
// and its link, whatever its name.
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString Target = QStringLiteral("DataList.csv");

class Input : public FuzzSupport::InputBytes
{
  public:
    using InputBytes::InputBytes;
    // A name of the folder: the target's name with a middle and an ending from the input, or any name.
    QString Name()
    {
        static const char Letters[] = "0123456789abcdefghijklmnopqrstuvwxyzA.-_ ~";
        const quint8 form = Byte();
        const int length = Byte() % 9;
        QString middle;
        for (int i = 0; i < length; ++i)
            middle += QLatin1Char(Letters[Byte() % (sizeof(Letters) - 1)]);
        static const char *const Endings[] = {".vq3500-save", ".tmp", "", ".vq3500-save.old", ".VQ3500-SAVE", ".vq3500-sav"};
        const QString ending = QString::fromLatin1(Endings[(form >> 2) % std::size(Endings)]);
        switch (form % 4) {
        case 0:
            return Target + QLatin1Char('.') + middle + ending;
        case 1:
            return QStringLiteral("Other.csv.") + middle + ending;
        case 2:
            return Target + middle + ending;
        default:
            return middle.isEmpty() ? QStringLiteral("x") : middle;
        }
    }
};

[[noreturn]] void Found(const char *what, const QString &name)
{
    fprintf(stderr, "save leftovers: %s: %s\n", what, qPrintable(name));
    std::abort();
}

// What an entry is, to compare before and after.
QString Describe(const QString &path)
{
    struct stat status;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &status) != 0)
        return QStringLiteral("<gone>");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link ") + QFileInfo(path).symLinkTarget();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("pipe");
    QFile file(path);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    return QStringLiteral("file %1 %2 ").arg(status.st_nlink).arg(status.st_mode & 07777, 0, 8) +
           QString::fromLatin1(content.toHex());
}

// A save stopped after its first write: the process gone before it could clean up.
void StoppedSave(const QString &path, bool unnamed)
{
    FileSystemCalls::Table t = FileSystemCalls::System();
    const auto open = t.open;
    t.open = [open, unnamed](const char *at, int flags, mode_t mode) {
        if (!unnamed && (flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return open(at, flags, mode);
    };
    t.rename = [](const char *, const char *) {
        errno = EIO;
        return -1;
    };
    t.unlink = [](const char *) { return 0; }; // gone before it could remove anything
    FileSystemCalls::Override calls(t);
    FileSave::Save(path, QByteArray("stopped"), nullptr);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(FuzzSupport::Bytes(data, size));
    const QDir dir = FuzzSupport::FreshScratchFolder(QStringLiteral("save"));
    const QString target = dir.filePath(Target);
    {
        QFile old(target);
        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
            Found("cannot make", target);
    }
    const bool unnamed = in.Byte() & 1;
    for (int entries = 0; entries < 12 && !in.AtEnd(); ++entries) {
        const quint8 kind = in.Byte() % 7;
        if (kind == 6) {
            StoppedSave(target, unnamed && (in.Byte() & 1));
            continue;
        }
        const QString path = dir.filePath(in.Name());
        const QByteArray native = QFile::encodeName(path);
        if (path == target || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        switch (kind) {
        case 0:
        case 1: {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(QFileInfo(path).fileName().toUtf8());
            file.close();
            ::chmod(native.constData(), kind == 0 ? 0600 : 0644);
            break;
        }
        case 2:
            ::symlink(Target.toUtf8().constData(), native.constData());
            break;
        case 3:
            ::link(QFile::encodeName(target).constData(), native.constData());
            break;
        case 4:
            dir.mkdir(QFileInfo(path).fileName());
            break;
        default:
            ::mkfifo(native.constData(), 0600);
            break;
        }
    }

    // A stopped save's file: exactly the target's name, six of 0-9a-z and the ending, a plain file of
    // one name. Every other entry must stay as it is.
    static const QRegularExpression Leftover(QStringLiteral("^DataList\\.csv\\.[0-9a-z]{6}\\.vq3500-save$"));
    const QStringList before = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QMap<QString, QString> kept;
    for (const QString &name : before) {
        const QString what = Describe(dir.filePath(name));
        if (name == Target)
            continue;
        if (!(Leftover.match(name).hasMatch() && what.startsWith(QStringLiteral("file 1 "))))
            kept.insert(name, what);
    }
    // The target's other names (hard links) keep the old content; the save replaces its own name only.
    QString why;
    if (!FileSave::Save(target, QByteArray("new"), &why))
        Found("the save failed", why);
    const QStringList after = dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : after) {
        if (name != Target && !kept.contains(name))
            Found("an entry was left or made", name);
    }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        QString now = Describe(dir.filePath(it.key()));
        // A second name of the target keeps the old content, now with one name fewer sharing it.
        if (now != it.value() && !(it.value().startsWith(QStringLiteral("file ")) && now.startsWith(QStringLiteral("file ")) &&
                                   now.section(QLatin1Char(' '), 2) == it.value().section(QLatin1Char(' '), 2)))
            Found("an entry was changed", it.key());
    }
    QFile saved(target);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != "new")
        Found("the target does not hold the new content", target);
    return 0;
}
