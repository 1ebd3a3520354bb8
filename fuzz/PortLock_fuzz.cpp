// Any bytes as a port's lock file in a lock folder of the target's own: the reason names the lock file, is
// never empty, names a process only as the file's first line writes its number, and leaves the folder as it
// was (no lock file is removed, whoever's it is). Even process numbers run, and those of four a program
// named "prog".
#include "fuzz/FuzzSupport.h"
#include "link/PortLockFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void Breach(const char *what, const QString &said)
{
    fprintf(stderr, "port lock: %s: %s\n", what, qPrintable(said));
    std::abort();
}

QMap<QString, QByteArray> Entries(const QDir &dir)
{
    QMap<QString, QByteArray> entries;
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(dir.filePath(name));
        entries.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return entries;
}

// The number the first line writes, blanks around it: "" when it is no number of one to ten digits that a
// process may have (up to 2^31 - 1).
QString WrittenNumber(const QByteArray &content)
{
    const QByteArray line = content.left(content.indexOf('\n')).trimmed();
    if (line.isEmpty() || line.size() > 10)
        return QString();
    for (const char c : line) {
        if (c < '0' || c > '9')
            return QString();
    }
    const qint64 number = line.toLongLong();
    return number <= 2147483647 ? QString::number(number) : QString();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = FuzzSupport::Bytes(data, size);
    const QDir dir = FuzzSupport::FreshScratchFolder(QStringLiteral("lock"));
    const QString lockPath = dir.filePath(QStringLiteral("LCK..ttyUSB0"));
    QFile lock(lockPath);
    if (!lock.open(QIODevice::WriteOnly) || lock.write(content) != content.size())
        Breach("cannot write the lock file", lockPath);
    lock.close();
    const QMap<QString, QByteArray> before = Entries(dir);

    PortLockFile::Places places;
    places.folders = {dir.path()};
    places.runs = [](qint64 process) { return process % 2 == 0; };
    places.programName = [](qint64 process) { return process % 4 == 0 ? QStringLiteral("prog") : QString(); };
    places.account = 1000;
    const QString said = PortLockFile::Reason(QStringLiteral("/dev/ttyUSB0"), places);

    if (Entries(dir) != before)
        Breach("the lock folder changed", said);
    if (said.isEmpty() || !said.contains(lockPath))
        Breach("the lock file is not named", said);
    static const QRegularExpression process(QStringLiteral("process (\\d+)"));
    const QRegularExpressionMatch named = process.match(said);
    const QString written = WrittenNumber(content);
    if (named.hasMatch() != (!written.isEmpty() && written != QLatin1String("0")))
        Breach("a process is named where the file writes none, or not named where it writes one", said);
    if (named.hasMatch() && named.captured(1) != written)
        Breach("the process named is not the one the file writes", said);
    return 0;
}
