// Any bytes as a port's lock file in a lock folder of the target's own: the reason names the lock file, is
// never empty, is one line (no control character of the input or of a program's name reaches it), names a
// process only as the file's first line writes its number (a newline after it or not), says a file above
// 4,096 bytes too large whatever it begins with, says a running number whose program is not the one the
// second line writes as given again, and leaves the folder as it was (no lock file is removed, whoever's
// it is). Even process numbers run, those of four a program named "prog", the other even ones with no name
// the system tells. The oracle reads the bytes by itself, with none of the lock file's helpers.
#include "fuzz/FuzzSupport.h"
#include "link/PortLockFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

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

bool Blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes [from, to) of the input without the blanks at either end.
std::string Stripped(const uint8_t *data, size_t from, size_t to)
{
    while (from < to && Blank(data[from]))
        ++from;
    while (to > from && Blank(data[to - 1]))
        --to;
    return std::string(reinterpret_cast<const char *>(data) + from, to - from);
}

// What the file writes: the process number of its first line, 0 for none; the second line, "" when the
// first has no end.
struct Written {
    long long process = 0;
    std::string program;
};

Written Read(const uint8_t *data, size_t size)
{
    size_t end = 0;
    while (end < size && data[end] != '\n')
        ++end;
    Written written;
    const std::string first = Stripped(data, 0, end);
    bool digits = !first.empty() && first.size() <= 10;
    long long number = 0;
    for (const char c : first) {
        digits = digits && c >= '0' && c <= '9';
        if (digits)
            number = number * 10 + (c - '0');
    }
    if (digits && number <= 2147483647)
        written.process = number;
    if (end < size) {
        size_t second = end + 1;
        while (second < size && data[second] != '\n')
            ++second;
        written.program = Stripped(data, end + 1, second);
    }
    return written;
}

// The account running the target, whose the lock file is.
QString Owner()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

QString Number(long long n)
{
    return QString::number(n);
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
    // Never the file's owner, never root: the command is sudo's.
    places.account = ::geteuid() + 1;
    const QString said = PortLockFile::Reason(QStringLiteral("/dev/ttyUSB0"), places);

    if (Entries(dir) != before)
        Breach("the lock folder changed", said);
    if (said.isEmpty() || !said.contains(lockPath))
        Breach("the lock file is not named", said);
    if (!PortLockFile::Obstacle(QStringLiteral("/dev/ttyUSB0"), places).isEmpty())
        Breach("a plain file is taken for an obstacle", said);
    for (const QChar c : said) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            Breach("a control character reached the sentence", said);
    }

    const QString file = lockPath;
    if (size > 4096) {
        if (said != "its lock file " + file + " belongs to " + Owner() +
                        " and is too large to be a lock file (" + Number(qint64(size)) +
                        " bytes): if no program uses the port, remove that file (sudo rm " + file + ")")
            Breach("a file above 4,096 bytes is not said too large", said);
        return 0;
    }
    const Written written = Read(data, size);
    const QString owner = Owner();
    const QString process = Number(written.process);
    QString expected;
    if (written.process == 0)
        expected = "its lock file " + file + " belongs to " + owner +
                   " and names no process this program can read (a process number written as text): if no program "
                   "uses the port, remove that file (sudo rm " + file + ")";
    else if (written.process % 2 != 0)
        expected = "its lock file " + file + " belongs to " + owner + " and names the process " + process +
                   ", which no longer runs: remove that file (sudo rm " + file + ")";
    else if (written.process % 4 != 0)
        expected = "the process " + process + " has it locked by its lock file " + file;
    else if (written.program.empty() || written.program == "prog")
        expected = "the program prog (process " + process + ") has it locked by its lock file " + file;
    if (!expected.isEmpty()) {
        if (said != expected)
            Breach(qPrintable("not said as expected: " + expected), said);
        return 0;
    }
    // Another program's name on the second line, whatever it holds, written out.
    const QString head = "its lock file " + file + " belongs to " + owner + " and names the process " + process +
                         " of the program ";
    const QString tail = ", which no longer runs (that number is now the program prog's): remove that file (sudo rm " +
                         file + ")";
    if (!said.startsWith(head) || !said.endsWith(tail) || said.size() == head.size() + tail.size())
        Breach("a number given again to another program is not said so", said);
    return 0;
}
