// The records of downloads not stored, beside the store and in the user's data folder: what a clear
// learns of an instrument, across starts, stores and copies of the program, and what the records do with
// files they did not write, cannot read or cannot lock.

#include "download/UnstoredDownloads.h"

#include "testsupport/EditionScope.h"
#include "testsupport/FailingFileCalls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Kind = UnstoredDownloads::Knowledge::Kind;
using Changes = UnstoredDownloads::Changes;

const char *KindName(Kind kind)
{
    switch (kind) {
    case Kind::NothingKept:
        return "NothingKept";
    case Kind::NotStored:
        return "NotStored";
    case Kind::InDoubt:
        return "InDoubt";
    case Kind::Unidentified:
        return "Unidentified";
    }
    return "?";
}

const QByteArray Heading = "VQ3500 downloads not stored\n";

// A store's folder, the user's record, and the records as one start of the program has them. No lock is
// ever waited for in real time: a pause is counted.
class UnstoredMemory : public ::testing::Test
{
  protected:
    QString Database() const { return dir.filePath(QStringLiteral("VQ3500.mdb")); }
    QString File() const { return dir.filePath(QStringLiteral("VQ3500.unstored")); }
    QString Second() const { return dir.filePath(QStringLiteral("appdata/VQ-3500/VQ3500.unstored")); }
    // The records of a new start on the same store.
    UnstoredDownloads Start()
    {
        UnstoredDownloads memory([path = Database()] { return path; }, [path = Second()] { return path; });
        memory.PauseForLock = [this](int ms) { pauses << ms; };
        return memory;
    }
    static QByteArray ContentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QByteArray Content() const { return ContentOf(File()); }
    static void Write(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static const char *KindOf(UnstoredDownloads memory, const QString &serialNo)
    {
        return KindName(memory.BeforeClear(serialNo).kind);
    }
    // A whole download of `serialNo`: marked, its memory read, then stored or not.
    static Changes Download(UnstoredDownloads &memory, const QString &serialNo, bool stored)
    {
        Changes changes;
        const UnstoredDownloads::Mark mark = memory.DownloadStarts(serialNo, &changes);
        return changes + memory.DownloadEnded(mark, stored);
    }
    // A download that never ended: the program was killed while it read or stored.
    static void Interrupted(UnstoredDownloads &memory, const QString &serialNo)
    {
        Changes changes;
        EXPECT_TRUE(memory.DownloadStarts(serialNo, &changes).recorded);
        EXPECT_TRUE(changes.isEmpty());
    }

    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dir;
    QList<int> pauses;
};

TEST(UnstoredDownloadsPath, IsBesideTheStoreAndNoneWithoutOne)
{
    EXPECT_EQ(UnstoredDownloads::PathFor("/work/store/VQ3500.mdb"), "/work/store/VQ3500.unstored");
    EXPECT_EQ(UnstoredDownloads::PathFor("relative/VQ3500.mdb"), "relative/VQ3500.unstored");
    EXPECT_EQ(UnstoredDownloads::PathFor(""), "");
}

TEST_F(UnstoredMemory, NoFileRemembersNothing)
{
    UnstoredDownloads memory = Start();
    const UnstoredDownloads::Knowledge known = memory.BeforeClear(QStringLiteral("SN0001"));
    EXPECT_STREQ(KindName(known.kind), "NothingKept");
    EXPECT_EQ(known.path, File());
}

// The mark is in both records before the memory is read, and a download stored whole takes it out of
// both.
TEST_F(UnstoredMemory, AMarkGoesIntoBothRecordsAndAStoredDownloadTakesItOutOfBoth)
{
    UnstoredDownloads memory = Start();
    Changes changes;
    const UnstoredDownloads::Mark mark = memory.DownloadStarts(QStringLiteral("SN0001"), &changes);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(mark.recorded);
    EXPECT_EQ(mark.serialNo, "SN0001");
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\nserial SN0001\n");
    EXPECT_EQ(ContentOf(Second()), "VQ3500 downloads not stored\nserial SN0001\n");
    EXPECT_TRUE(memory.DownloadEnded(mark, true).isEmpty());
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\n");
    EXPECT_EQ(ContentOf(Second()), "VQ3500 downloads not stored\n");
    EXPECT_TRUE(pauses.isEmpty()) << "no lock was waited for";
}

TEST_F(UnstoredMemory, ADownloadNotStoredIsRememberedForThatInstrumentAcrossAStart)
{
    {
        UnstoredDownloads first = Start();
        EXPECT_TRUE(Download(first, QStringLiteral("SN0001"), false).isEmpty());
        // Told once: a second download not stored changes nothing.
        EXPECT_TRUE(Download(first, QStringLiteral("SN0001"), false).isEmpty());
    }
    EXPECT_EQ(Content(), Heading + "serial SN0001\n");
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0001\n");
    const UnstoredDownloads next = Start();
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0001")), "NotStored");
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0002")), "NothingKept");
    EXPECT_STREQ(KindOf(next, QStringLiteral("sn0001")), "NothingKept") << "the serial number as read";
}

// The mark is written before the memory is read: a download cut off by the end of the program is
// warned about after the next start exactly like one that ended not stored.
TEST_F(UnstoredMemory, ADownloadThatNeverEndedIsRememberedAcrossAStart)
{
    {
        UnstoredDownloads first = Start();
        Interrupted(first, QStringLiteral("SN0001"));
    }
    EXPECT_EQ(Content(), Heading + "serial SN0001\n");
    UnstoredDownloads next = Start();
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0001")), "NotStored");
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0002")), "NothingKept");
    EXPECT_TRUE(Download(next, QStringLiteral("SN0001"), true).isEmpty());
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0001")), "NothingKept");
}

struct ForgetCase {
    const char *name;
    bool byClear; // the logger cleared, else a download stored
};

void PrintTo(const ForgetCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredForget : public UnstoredMemory, public ::testing::WithParamInterface<ForgetCase>
{
};

TEST_P(UnstoredForget, EndsTheWarningOfThatInstrumentOnly)
{
    UnstoredDownloads memory = Start();
    ASSERT_TRUE(Download(memory, QStringLiteral("SN0001"), false).isEmpty());
    ASSERT_TRUE(Download(memory, QStringLiteral("SN0002"), false).isEmpty());
    const QString first = QStringLiteral("SN0001");
    const Changes changes = GetParam().byClear ? memory.LoggerCleared(first) : Download(memory, first, true);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(Content(), Heading + "serial SN0002\n");
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0002\n");
    const UnstoredDownloads next = Start();
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0001")), "NothingKept");
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0002")), "NotStored");
}

INSTANTIATE_TEST_SUITE_P(Ways, UnstoredForget,
                         ::testing::Values(ForgetCase{"DownloadStored", false},
                                           ForgetCase{"LoggerCleared", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Serial numbers as the link may read them: no character of one can make another entry.
struct SerialCase {
    const char *name;
    QString serialNo;
    QByteArray line;       // as written
    QStringList notForged; // serial numbers the text may seem to hold, never remembered
};

void PrintTo(const SerialCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredSerials : public UnstoredMemory, public ::testing::WithParamInterface<SerialCase>
{
};

TEST_P(UnstoredSerials, AreWrittenEscapedAndReadBackAsTheyWere)
{
    const SerialCase &c = GetParam();
    {
        UnstoredDownloads memory = Start();
        ASSERT_TRUE(Download(memory, c.serialNo, false).isEmpty());
    }
    EXPECT_EQ(Content(), Heading + c.line + "\n");
    EXPECT_EQ(ContentOf(Second()), Heading + c.line + "\n");
    UnstoredDownloads next = Start();
    EXPECT_STREQ(KindOf(next, c.serialNo), "NotStored");
    for (const QString &forged : c.notForged)
        EXPECT_STREQ(KindOf(next, forged), "NothingKept") << forged.toStdString();
    EXPECT_STREQ(KindOf(next, QStringLiteral("OTHER")), "NothingKept") << "the file is the program's own";
    // And it goes again.
    EXPECT_TRUE(Download(next, c.serialNo, true).isEmpty());
    EXPECT_EQ(Content(), Heading);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnstoredSerials,
    ::testing::Values(
        SerialCase{"Plain", "SN-0001_a.b~c", "serial SN-0001_a.b~c", {}},
        SerialCase{"LineBreakAndKey", "A\nserial B", "serial A%0Aserial%20B", {"A", "B", "serial B"}},
        SerialCase{"CarriageReturn", "X\r\nserial Y", "serial X%0D%0Aserial%20Y", {"X", "X\r", "Y"}},
        SerialCase{"Percent", "100%41", "serial 100%2541", {"100A"}},
        SerialCase{"Blank", "SN 1 ", "serial SN%201%20", {"SN 1", "SN"}},
        SerialCase{"UnidentifiedKey",
                   "unidentified 0123456789abcdef",
                   "serial unidentified%200123456789abcdef",
                   {"0123456789abcdef"}},
        SerialCase{
            "Katakana", QString::fromUtf16(u"\uFF71\uFF72\uFF73"), "serial %EF%BD%B1%EF%BD%B2%EF%BD%B3", {}},
        SerialCase{"Latin1Bytes", QString::fromUtf16(u"\u00FF\u0080\u0001"), "serial %C3%BF%C2%80%01", {}},
        SerialCase{"Empty", "", "serial ", {" "}},
        SerialCase{"Dashes", "--------------------", "serial --------------------", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Content the program did not write. What it recognises is read; anything else puts every instrument
// in doubt, and a change writes the record anew with every entry it read and every line it could not
// read (kept escaped, never as an entry), so that nothing it may have named is lost: the doubt then
// stays until the user removes those lines.
struct DamageCase {
    const char *name;
    QByteArray content;
    QString reason;      // why every instrument is in doubt; "" when none is
    QStringList entries; // what it holds for sure
    QByteArray after;    // the record after a download of another instrument was stored
    QString reasonAfter; // the doubt that remains; "" when none
};

void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredDamage : public UnstoredMemory, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(UnstoredDamage, KeepsEveryEntryAndEveryLineItCouldNotRead)
{
    const DamageCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(File(), c.content));
    UnstoredDownloads memory = Start();
    const UnstoredDownloads::Knowledge other = memory.BeforeClear(QStringLiteral("OTHER"));
    EXPECT_STREQ(KindName(other.kind), c.reason.isEmpty() ? "NothingKept" : "InDoubt");
    EXPECT_EQ(other.reason, c.reason);
    for (const QString &entry : c.entries)
        EXPECT_STREQ(KindOf(memory, entry), "NotStored") << entry.toStdString();

    // A stored download of another instrument marks and unmarks it: the record is written anew.
    const Changes changes = Download(memory, QStringLiteral("OTHER"), true);
    if (c.reason.isEmpty()) {
        EXPECT_TRUE(changes.isEmpty());
    } else {
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_TRUE(changes.first().kept) << "written anew, nothing dropped";
        EXPECT_EQ(changes.first().path, File());
        EXPECT_EQ(changes.first().problem, c.reason);
    }
    EXPECT_EQ(Content(), c.after);
    UnstoredDownloads next = Start();
    const UnstoredDownloads::Knowledge afterwards = next.BeforeClear(QStringLiteral("OTHER"));
    EXPECT_STREQ(KindName(afterwards.kind), c.reasonAfter.isEmpty() ? "NothingKept" : "InDoubt");
    EXPECT_EQ(afterwards.reason, c.reasonAfter);
    for (const QString &entry : c.entries)
        EXPECT_STREQ(KindOf(next, entry), "NotStored") << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Contents, UnstoredDamage,
    ::testing::Values(
        DamageCase{"Empty", "", "its line 1 is not one this program writes", {}, Heading, ""},
        DamageCase{"OtherHeading",
                   "VQ3500 deletion journal\nserial SN0001\n",
                   "its line 1 is not one this program writes",
                   {"SN0001"},
                   Heading + "serial SN0001\nunread VQ3500%20deletion%20journal\n",
                   "it keeps lines this program could not read (line 3)"},
        DamageCase{"RawBlank",
                   Heading + "serial SN0001\nserial B C\nserial SN0002\n",
                   "its line 3 is not one this program writes",
                   {"SN0001", "SN0002"},
                   Heading + "serial SN0001\nserial SN0002\nunread serial%20B%20C\n",
                   "it keeps lines this program could not read (line 4)"},
        DamageCase{"OtherKey",
                   Heading + "SN0001\n",
                   "its line 2 is not one this program writes",
                   {},
                   Heading + "unread SN0001\n",
                   "it keeps lines this program could not read (line 2)"},
        DamageCase{"EscapeNotOurs",
                   Heading + "serial %41\n",
                   "its line 2 is not one this program writes",
                   {},
                   Heading + "unread serial%20%2541\n",
                   "it keeps lines this program could not read (line 2)"},
        DamageCase{"BadEscape",
                   Heading + "serial %G1\n",
                   "its line 2 is not one this program writes",
                   {},
                   Heading + "unread serial%20%25G1\n",
                   "it keeps lines this program could not read (line 2)"},
        DamageCase{"NoUtf8",
                   Heading + "serial %FF\nserial SN0001\n",
                   "its line 2 is not one this program writes",
                   {"SN0001"},
                   Heading + "serial SN0001\nunread serial%20%25FF\n",
                   "it keeps lines this program could not read (line 3)"},
        DamageCase{"BadMark",
                   Heading + "unidentified 0123\n",
                   "its line 2 is not one this program writes",
                   {},
                   Heading + "unread unidentified%200123\n",
                   "it keeps lines this program could not read (line 2)"},
        // A line cut short may be the start of a longer serial number: it is no entry of its own.
        DamageCase{"CutShort",
                   Heading + "serial SN0001\nserial SN00",
                   "its line 3 is not one this program writes",
                   {"SN0001"},
                   Heading + "serial SN0001\nunread serial%20SN00\n",
                   "it keeps lines this program could not read (line 3)"},
        DamageCase{"EmptyLine",
                   Heading + "\nserial SN0001\n",
                   "its line 2 is not one this program writes",
                   {"SN0001"},
                   Heading + "serial SN0001\n",
                   ""},
        // A copy through an editor that ends lines with CR LF is read as it was written.
        DamageCase{"WindowsLineEnds",
                   "VQ3500 downloads not stored\r\nserial SN0001\r\nserial SN0002\r\n",
                   "",
                   {"SN0001", "SN0002"},
                   Heading + "serial SN0001\nserial SN0002\n",
                   ""},
        DamageCase{"LinesKeptEarlier",
                   Heading + "serial SN0001\nunread serial%20SN00\n",
                   "it keeps lines this program could not read (line 3)",
                   {"SN0001"},
                   Heading + "serial SN0001\nunread serial%20SN00\n",
                   "it keeps lines this program could not read (line 3)"}),
    [](const auto &info) { return std::string(info.param.name); });

// What stands at the record's place beside the store and is no plain file of one name (or one too
// large to be the program's): never read nor written through. Marks go to the user's record, which
// every later clear reads too, also after a new start.
struct EntryCase {
    const char *name;
    std::function<bool(const QString &place, const QString &other)> make;
    QString reason;
};

void PrintTo(const EntryCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredRefusedEntry : public UnstoredMemory, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(UnstoredRefusedEntry, IsLeftAsItWasEveryClearWarnsAndMarksGoToTheUsersRecord)
{
    const EntryCase &c = GetParam();
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    const QByteArray otherContent = Heading + "serial SN0009\n";
    ASSERT_NO_FATAL_FAILURE(Write(other, otherContent));
    ASSERT_TRUE(c.make(File(), other));
    struct stat before;
    ASSERT_EQ(::lstat(QFile::encodeName(File()).constData(), &before), 0);

    UnstoredDownloads memory = Start();
    for (const char *serialNo : {"SN0001", "SN0009"}) {
        const UnstoredDownloads::Knowledge known = memory.BeforeClear(QString::fromLatin1(serialNo));
        EXPECT_STREQ(KindName(known.kind), "InDoubt") << serialNo;
        EXPECT_EQ(known.reason, c.reason) << serialNo;
    }
    const Changes remembered = Download(memory, QStringLiteral("SN0001"), false);
    ASSERT_EQ(remembered.size(), 1);
    EXPECT_FALSE(remembered[0].kept);
    EXPECT_EQ(remembered[0].path, File());
    EXPECT_EQ(remembered[0].problem, c.reason);
    EXPECT_EQ(remembered[0].keptIn, Second());
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0001\n");
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0001")), "NotStored") << "after a new start too";
    const Changes forgotten = memory.LoggerCleared(QStringLiteral("SN0009"));
    ASSERT_EQ(forgotten.size(), 1);
    EXPECT_FALSE(forgotten[0].kept);
    EXPECT_EQ(forgotten[0].problem, c.reason);

    struct stat after;
    ASSERT_EQ(::lstat(QFile::encodeName(File()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(ContentOf(other), otherContent);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnstoredRefusedEntry,
    ::testing::Values(
        EntryCase{"SymbolicLink",
                  [](const QString &place, const QString &other) { return QFile::link(other, place); },
                  "it is a symbolic link; the file it names was left as it was"},
        EntryCase{"SecondName",
                  [](const QString &place, const QString &other) {
                      return ::link(QFile::encodeName(other).constData(),
                                    QFile::encodeName(place).constData()) == 0;
                  },
                  "it has a second name (a hard link); the file was left as it was"},
        EntryCase{"Folder", [](const QString &place, const QString &) { return QDir().mkdir(place); },
                  "it is a folder"},
        EntryCase{"Fifo",
                  [](const QString &place, const QString &) {
                      return ::mkfifo(QFile::encodeName(place).constData(), 0600) == 0;
                  },
                  "it is no plain file"},
        // Not read whole, so never written over: every entry it may hold stays.
        EntryCase{"TooLarge",
                  [](const QString &place, const QString &) {
                      QFile file(place);
                      const QByteArray bytes = Heading + QByteArray(2 * 1024 * 1024, 'x');
                      return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
                  },
                  "it is larger than this program writes it"}),
    [](const auto &info) { return std::string(info.param.name); });

// The place beside the store refused a mark and was mended (the folder made writable again, the thing
// in the record's place removed): the mark in the user's record still warns, and a stored download of
// that instrument ends it there.
TEST_F(UnstoredMemory, AMarkOnlyTheUsersRecordTookOutlivesTheMendedFirstUntilThatInstrumentIsStored)
{
    ASSERT_TRUE(QDir().mkdir(File()));
    {
        UnstoredDownloads first = Start();
        ASSERT_EQ(Download(first, QStringLiteral("SN0001"), false).size(), 1);
    }
    ASSERT_TRUE(QDir().rmdir(File()));
    UnstoredDownloads next = Start();
    const UnstoredDownloads::Knowledge known = next.BeforeClear(QStringLiteral("SN0001"));
    EXPECT_STREQ(KindName(known.kind), "NotStored");
    EXPECT_EQ(known.path, Second());
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0002")), "NothingKept");

    EXPECT_TRUE(Download(next, QStringLiteral("SN0002"), true).isEmpty());
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0001")), "NotStored") << "another instrument ends nothing";
    EXPECT_TRUE(Download(next, QStringLiteral("SN0001"), true).isEmpty());
    EXPECT_EQ(ContentOf(Second()), Heading);
    EXPECT_EQ(Content(), Heading);
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0001")), "NothingKept");
}

struct ReadFailureCase {
    const char *name;
    FailingFileCalls::Call call;
};

void PrintTo(const ReadFailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredReadFailure : public UnstoredMemory, public ::testing::WithParamInterface<ReadFailureCase>
{
};

// Every call of the read can fail; what failed is doubt, and is never written over.
TEST_P(UnstoredReadFailure, PutsEveryInstrumentInDoubtAndWritesNothingOver)
{
    ASSERT_NO_FATAL_FAILURE(Write(File(), Heading + "serial SN0001\n"));
    UnstoredDownloads memory = Start();
    {
        FailingFileCalls failing(GetParam().call, EIO);
        const UnstoredDownloads::Knowledge known = memory.BeforeClear(QStringLiteral("SN0002"));
        EXPECT_STREQ(KindName(known.kind), "InDoubt");
        EXPECT_EQ(known.reason, "Input/output error");
        EXPECT_GE(failing.Uses(), 1);
    }
    {
        FailingFileCalls failing(GetParam().call, EIO);
        const Changes changes = memory.LoggerCleared(QStringLiteral("SN0001"));
        ASSERT_EQ(changes.size(), 1);
        EXPECT_FALSE(changes[0].kept) << "not written over what could not be read";
        EXPECT_EQ(changes[0].problem, "Input/output error");
    }
    EXPECT_EQ(Content(), Heading + "serial SN0001\n");
}

INSTANTIATE_TEST_SUITE_P(Calls, UnstoredReadFailure,
                         ::testing::Values(ReadFailureCase{"Open", FailingFileCalls::Call::Open},
                                           ReadFailureCase{"Fstat", FailingFileCalls::Call::Fstat},
                                           ReadFailureCase{"Read", FailingFileCalls::Call::Read}),
                         [](const auto &info) { return std::string(info.param.name); });

// A full disk refuses both records: the mark lives in this run's memory only, and says so once, naming the
// instrument; the end of the download does not say it again.
TEST_F(UnstoredMemory, AMarkNoRecordTakesIsToldOnceAndWarnedWhileNoRecordTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(Write(File(), Heading + "serial SN0001\n"));
    UnstoredDownloads memory = Start();
    {
        FailingFileCalls full(FailingFileCalls::Call::Write, ENOSPC);
        const Changes changes = Download(memory, QStringLiteral("SN0002"), false);
        ASSERT_EQ(changes.size(), 3) << "each record refused the mark once, at the start";
        EXPECT_EQ(changes[0].path, File());
        EXPECT_EQ(changes[1].path, Second());
        for (const UnstoredDownloads::Change &change : {changes[0], changes[1]}) {
            EXPECT_FALSE(change.kept);
            EXPECT_FALSE(change.onlyInMemory);
            EXPECT_EQ(change.keptIn, "");
            EXPECT_EQ(change.problem, "No space left on device");
        }
        EXPECT_TRUE(changes[2].onlyInMemory);
        EXPECT_EQ(changes[2].path, "");
        EXPECT_EQ(changes[2].serialNo, "SN0002");
        EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "NotStored");
        EXPECT_EQ(memory.KeptOnlyInMemory(), QStringList{"SN0002"});
        EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0002")), "NothingKept") << "no record holds it yet";
    }
    EXPECT_EQ(Content(), Heading + "serial SN0001\n") << "the file as it was";
    EXPECT_EQ(ContentOf(Second()), "<none>");
    // A stored download of it ends the warning of this run too.
    EXPECT_TRUE(Download(memory, QStringLiteral("SN0002"), true).isEmpty());
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "NothingKept");
    EXPECT_TRUE(memory.KeptOnlyInMemory().isEmpty());
}

// A mark held in memory is written as soon as a record can take it: at the next change of the records,
// at a clear's question, or at the end, whichever comes first; after a new start the clear warns.
struct LaterChance {
    const char *name;
    std::function<void(UnstoredDownloads &)> chance;
};

void PrintTo(const LaterChance &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredKeptInMemory : public UnstoredMemory, public ::testing::WithParamInterface<LaterChance>
{
};

TEST_P(UnstoredKeptInMemory, IsWrittenAtTheNextChance)
{
    UnstoredDownloads memory = Start();
    {
        FailingFileCalls full(FailingFileCalls::Call::Write, ENOSPC);
        Changes changes;
        ASSERT_FALSE(memory.DownloadStarts(QStringLiteral("SN0002"), &changes).recorded);
        GetParam().chance(memory); // still full: nothing written
        ASSERT_EQ(Content(), "<none>");
    }
    GetParam().chance(memory);
    EXPECT_EQ(Content(), Heading + "serial SN0002\n");
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0002\n");
    EXPECT_TRUE(memory.KeptOnlyInMemory().isEmpty());
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0002")), "NotStored") << "after a new start";
}

INSTANTIATE_TEST_SUITE_P(
    Chances, UnstoredKeptInMemory,
    ::testing::Values(
        LaterChance{"AnotherDownload",
                    [](UnstoredDownloads &memory) {
                        Changes changes;
                        memory.DownloadEnded(memory.DownloadStarts(QStringLiteral("SN0003"), &changes), true);
                    }},
        LaterChance{"AClearOfAnother", [](UnstoredDownloads &memory) { memory.LoggerCleared("SN0003"); }},
        LaterChance{"AClearsQuestion", [](UnstoredDownloads &memory) { memory.BeforeClear("SN0003"); }},
        LaterChance{"TheEnd", [](UnstoredDownloads &memory) { memory.KeptOnlyInMemory(); }}),
    [](const auto &info) { return std::string(info.param.name); });

// The user's record's folder cannot be made (a file stands where it would be) and a folder stands in
// the place of the record beside the store: each says why, and the mark is kept for this run.
TEST_F(UnstoredMemory, ARecordWhoseFolderCannotBeMadeSaysWhy)
{
    ASSERT_TRUE(QDir().mkdir(File()));
    ASSERT_NO_FATAL_FAILURE(Write(dir.filePath(QStringLiteral("appdata")), "a file, not a folder"));
    UnstoredDownloads memory = Start();
    Changes changes;
    const UnstoredDownloads::Mark mark = memory.DownloadStarts(QStringLiteral("SN0001"), &changes);
    EXPECT_FALSE(mark.recorded);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].path, File());
    EXPECT_EQ(changes[0].problem, "it is a folder");
    EXPECT_EQ(changes[1].path, Second());
    EXPECT_EQ(changes[1].problem, "Not a directory");
    EXPECT_EQ(changes[1].keptIn, "");
    EXPECT_TRUE(changes[2].onlyInMemory);
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored");
    EXPECT_EQ(ContentOf(dir.filePath(QStringLiteral("appdata"))), "a file, not a folder");
}

// The user's record's folder cannot be made because the system refuses it in its parent (a folder of
// mode 0555, played through the file-call table so that the test holds as root too): the system's
// reason, not that the folder is missing.
TEST_F(UnstoredMemory, AFolderTheParentRefusesSaysTheSystemsReason)
{
    FileSystemCalls::Table calls = FileSystemCalls::System();
    calls.mkdir = [](const char *, mode_t) {
        errno = EACCES;
        return -1;
    };
    const FileSystemCalls::Override refusing(calls);
    UnstoredDownloads memory = Start();
    Changes changes;
    EXPECT_TRUE(memory.DownloadStarts(QStringLiteral("SN0001"), &changes).recorded);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].path, Second());
    EXPECT_EQ(changes[0].problem, "Permission denied");
    EXPECT_EQ(changes[0].keptIn, File());
}

// Where the user's record lies, by the XDG base directory rules, whatever the environment holds.
struct UserPlaceCase {
    const char *name;
    std::optional<QByteArray> dataHome;
    std::optional<QByteArray> home;
    QString expected; // "<account>" stands for the account's home folder
};

void PrintTo(const UserPlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredUserPlace : public ::testing::TestWithParam<UserPlaceCase>
{
  protected:
    void SetUp() override
    {
        for (const char *name : {"XDG_DATA_HOME", "HOME"})
            saved << std::make_pair(QByteArray(name), qEnvironmentVariableIsSet(name)
                                                          ? std::optional(qgetenv(name))
                                                          : std::nullopt);
        savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("VQ-3500"));
    }
    void TearDown() override
    {
        for (const auto &[name, value] : saved)
            value ? qputenv(name.constData(), *value) : qunsetenv(name.constData());
        QCoreApplication::setApplicationName(savedName);
    }
    static void Set(const char *name, const std::optional<QByteArray> &value)
    {
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved;
    QString savedName;
};

TEST_P(UnstoredUserPlace, FollowsTheXdgRules)
{
    const UserPlaceCase &c = GetParam();
    Set("XDG_DATA_HOME", c.dataHome);
    Set("HOME", c.home);
    const passwd *account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    QString expected = c.expected;
    expected.replace(QLatin1String("<account>"), QFile::decodeName(account->pw_dir));
    EXPECT_EQ(UnstoredDownloads::SecondPlace(), QDir::cleanPath(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, UnstoredUserPlace,
    ::testing::Values(
        UserPlaceCase{"DataHomeGiven", "/srv/data", "/home/vq", "/srv/data/VQ-3500/VQ3500.unstored"},
        UserPlaceCase{"DataHomeRelativeIsIgnored", "relative/data", "/home/vq",
                      "/home/vq/.local/share/VQ-3500/VQ3500.unstored"},
        UserPlaceCase{"DataHomeEmptyIsIgnored", "", "/home/vq", "/home/vq/.local/share/VQ-3500/VQ3500.unstored"},
        UserPlaceCase{"HomeUnsetTakesTheAccountsHome", std::nullopt, std::nullopt,
                      "<account>/.local/share/VQ-3500/VQ3500.unstored"},
        UserPlaceCase{"HomeRelativeTakesTheAccountsHome", std::nullopt, "somewhere",
                      "<account>/.local/share/VQ-3500/VQ3500.unstored"}),
    [](const auto &info) { return std::string(info.param.name); });

// One record: where the user's record is the one beside the store, reached another way (a folder
// linked to the store's), it is read and written once, and a refusal is told once.
TEST_F(UnstoredMemory, OneFileInBothPlacesIsOneRecord)
{
    const QString linked = dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(dir.path(), linked));
    ASSERT_TRUE(QDir().mkdir(File()));
    UnstoredDownloads memory([path = Database()] { return path; },
                             [linked] { return QDir(linked).filePath(QStringLiteral("VQ3500.unstored")); });
    memory.PauseForLock = [this](int ms) { pauses << ms; };
    Changes changes;
    memory.DownloadStarts(QStringLiteral("SN0001"), &changes);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].path, File());
    EXPECT_EQ(changes[0].problem, "it is a folder");
    EXPECT_TRUE(changes[1].onlyInMemory);
}

TEST_F(UnstoredMemory, WithoutADatabaseEveryClearWarnsAndMarksGoToTheUsersRecord)
{
    UnstoredDownloads memory([] { return QString(); }, [path = Second()] { return path; });
    memory.PauseForLock = [this](int ms) { pauses << ms; };
    const UnstoredDownloads::Knowledge known = memory.BeforeClear(QStringLiteral("SN0001"));
    EXPECT_STREQ(KindName(known.kind), "InDoubt");
    EXPECT_EQ(known.reason, "no database is set");
    const Changes changes = Download(memory, QStringLiteral("SN0001"), false);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].problem, "no database is set");
    EXPECT_EQ(changes[0].keptIn, Second());
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored");
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0001\n");
    EXPECT_EQ(Content(), "<none>");
}

// A mark speaks of the logger: a store moved by the settings, or another work folder of the same account,
// still learns it through the user's record, and a download stored whole there ends it in that record.
TEST_F(UnstoredMemory, AMarkFollowsTheLoggerToAnotherStoreThroughTheUsersRecord)
{
    QString database = Database();
    UnstoredDownloads memory([&database] { return database; }, [path = Second()] { return path; });
    memory.PauseForLock = [this](int ms) { pauses << ms; };
    ASSERT_TRUE(Download(memory, QStringLiteral("SN0001"), false).isEmpty());
    database = dir.filePath(QStringLiteral("moved/VQ3500.mdb"));
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("moved"))));
    const UnstoredDownloads::Knowledge known = memory.BeforeClear(QStringLiteral("SN0001"));
    EXPECT_STREQ(KindName(known.kind), "NotStored");
    EXPECT_EQ(known.path, Second());

    const QString otherStore = dir.filePath(QStringLiteral("work2/VQ3500.mdb"));
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("work2"))));
    UnstoredDownloads other([otherStore] { return otherStore; }, [path = Second()] { return path; });
    other.PauseForLock = [this](int ms) { pauses << ms; };
    EXPECT_STREQ(KindOf(other, QStringLiteral("SN0001")), "NotStored");
    EXPECT_TRUE(Download(other, QStringLiteral("SN0001"), true).isEmpty());
    EXPECT_EQ(ContentOf(Second()), Heading);
    EXPECT_EQ(ContentOf(dir.filePath(QStringLiteral("work2/VQ3500.unstored"))), Heading);
    EXPECT_STREQ(KindOf(other, QStringLiteral("SN0001")), "NothingKept");
    EXPECT_EQ(Content(), Heading + "serial SN0001\n") << "the first store's own record is not that store's";
}

// Earlier versions listed a download of an instrument never identified by a line of its own: it warns
// every clear, after what is known of the instrument itself, naming its line, and stays through every
// rewrite until the user removes it.
TEST_F(UnstoredMemory, AnUnidentifiedLineOfAnEarlierVersionWarnsEveryClearAndIsKept)
{
    ASSERT_NO_FATAL_FAILURE(Write(Second(), Heading + "serial SN0001\nunidentified 0123456789abcdef\n"));
    UnstoredDownloads memory = Start();
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored");
    const UnstoredDownloads::Knowledge other = memory.BeforeClear(QStringLiteral("SN0002"));
    EXPECT_STREQ(KindName(other.kind), "Unidentified");
    EXPECT_EQ(other.path, Second());
    EXPECT_EQ(other.line, "unidentified 0123456789abcdef");

    EXPECT_TRUE(memory.LoggerCleared(QStringLiteral("SN0001")).isEmpty());
    EXPECT_TRUE(Download(memory, QStringLiteral("SN0002"), true).isEmpty());
    EXPECT_EQ(ContentOf(Second()), Heading + "unidentified 0123456789abcdef\n");
    const UnstoredDownloads::Knowledge after = Start().BeforeClear(QStringLiteral("SN0001"));
    EXPECT_STREQ(KindName(after.kind), "Unidentified");
    EXPECT_EQ(after.line, "unidentified 0123456789abcdef");

    // A record in doubt is said first.
    ASSERT_NO_FATAL_FAILURE(Write(File(), Heading + "serial B C\n"));
    const UnstoredDownloads::Knowledge doubt = Start().BeforeClear(QStringLiteral("SN0003"));
    EXPECT_STREQ(KindName(doubt.kind), "InDoubt");
    EXPECT_EQ(doubt.path, File());
}

// A new serial number written to the instrument: its logger still holds what it held. The records as
// they were, literally, and as they are after.
struct SerialWriteCase {
    const char *name;
    QString before;
    QByteArray file;          // beside the store, after the heading
    QByteArray second;        // the user's record, after the heading
    QByteArray fileAfter;     // "" for unchanged
    QByteArray secondAfter;   // "" for unchanged
    const char *kindOfBefore; // what a clear learns of the logger under each number afterwards
    const char *kindOfNew;
};

void PrintTo(const SerialWriteCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredSerialWrite : public UnstoredMemory, public ::testing::WithParamInterface<SerialWriteCase>
{
};

TEST_P(UnstoredSerialWrite, MovesTheMarksWithTheLogger)
{
    const SerialWriteCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(File(), Heading + c.file));
    ASSERT_NO_FATAL_FAILURE(Write(Second(), Heading + c.second));
    struct stat fileBefore;
    struct stat secondBefore;
    ASSERT_EQ(::stat(QFile::encodeName(File()).constData(), &fileBefore), 0);
    ASSERT_EQ(::stat(QFile::encodeName(Second()).constData(), &secondBefore), 0);
    UnstoredDownloads memory = Start();
    EXPECT_TRUE(memory.SerialNoWritten(c.before, QStringLiteral("NEW")).isEmpty());
    EXPECT_EQ(Content(), Heading + (c.fileAfter.isEmpty() ? c.file : c.fileAfter));
    EXPECT_EQ(ContentOf(Second()), Heading + (c.secondAfter.isEmpty() ? c.second : c.secondAfter));
    // A record without the change is not written at all (a save gives the file a new identity).
    struct stat fileNow;
    struct stat secondNow;
    ASSERT_EQ(::stat(QFile::encodeName(File()).constData(), &fileNow), 0);
    ASSERT_EQ(::stat(QFile::encodeName(Second()).constData(), &secondNow), 0);
    EXPECT_EQ(fileNow.st_ino == fileBefore.st_ino, c.fileAfter.isEmpty());
    EXPECT_EQ(secondNow.st_ino == secondBefore.st_ino, c.secondAfter.isEmpty());
    const UnstoredDownloads next = Start();
    EXPECT_STREQ(KindOf(next, c.before), c.kindOfBefore);
    EXPECT_STREQ(KindOf(next, QStringLiteral("NEW")), c.kindOfNew);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, UnstoredSerialWrite,
    ::testing::Values(SerialWriteCase{"ListedInBoth", "OLD", "serial OLD\nserial KEEP\n", "serial OLD\n",
                                      "serial OLD\nserial KEEP\nserial NEW\n", "serial OLD\nserial NEW\n",
                                      "NotStored", "NotStored"},
                      SerialWriteCase{"ListedInTheUsersRecordOnly", "OLD", "serial KEEP\n", "serial OLD\n", "",
                                      "serial OLD\nserial NEW\n", "NotStored", "NotStored"},
                      SerialWriteCase{"NewListedAlready", "OLD", "serial OLD\nserial NEW\n", "", "", "",
                                      "NotStored", "NotStored"},
                      SerialWriteCase{"BeforeNotListed", "OTHER", "serial KEEP\n", "serial KEEP\n", "", "",
                                      "NothingKept", "NothingKept"},
                      SerialWriteCase{"SameNumber", "NEW", "serial NEW\n", "serial NEW\n", "", "",
                                      "NotStored", "NotStored"}),
    [](const auto &info) { return std::string(info.param.name); });

// A mark only this run's memory holds moves as well.
TEST_F(UnstoredMemory, AMarkInMemoryOnlyMovesWithTheLogger)
{
    UnstoredDownloads memory = Start();
    {
        FailingFileCalls full(FailingFileCalls::Call::Write, ENOSPC);
        Changes changes;
        ASSERT_FALSE(memory.DownloadStarts(QStringLiteral("OLD"), &changes).recorded);
        EXPECT_TRUE(memory.SerialNoWritten(QStringLiteral("OLD"), QStringLiteral("NEW")).isEmpty());
        EXPECT_STREQ(KindOf(memory, QStringLiteral("OLD")), "NotStored");
        EXPECT_STREQ(KindOf(memory, QStringLiteral("NEW")), "NotStored");
    }
    EXPECT_EQ(Content(), "<none>");
    EXPECT_TRUE(memory.KeptOnlyInMemory().isEmpty()) << "written once the disk takes it";
    const QByteArray written = Content();
    EXPECT_TRUE(written == Heading + "serial NEW\nserial OLD\n" || written == Heading + "serial OLD\nserial NEW\n")
        << written.toStdString();
}

// The lock of a record held by another copy of the program (here another open file of this process):
// the change waits by pauses, and the record refuses after forty; the other record takes the mark.
TEST_F(UnstoredMemory, ARecordWhoseLockAnotherCopyKeepsRefusesAfterTheWait)
{
    ASSERT_NO_FATAL_FAILURE(Write(Second(), Heading + "serial SN0009\n"));
    const int holder =
        ::open(QFile::encodeName(Second() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    UnstoredDownloads memory = Start();
    Changes changes;
    const UnstoredDownloads::Mark mark = memory.DownloadStarts(QStringLiteral("SN0001"), &changes);
    EXPECT_TRUE(mark.recorded);
    EXPECT_EQ(pauses, QList<int>(40, 50));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].path, Second());
    EXPECT_EQ(changes[0].problem,
              "its lock file " + Second() + ".lock cannot be used: another program kept it locked");
    EXPECT_FALSE(changes[0].kept);
    EXPECT_EQ(changes[0].keptIn, File());
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0009\n") << "not written";
    EXPECT_EQ(Content(), Heading + "serial SN0001\n");

    // The unmark of a listed instrument refuses the same way, and leaves its mark.
    pauses.clear();
    const Changes cleared = memory.LoggerCleared(QStringLiteral("SN0009"));
    EXPECT_EQ(pauses.size(), 40);
    ASSERT_EQ(cleared.size(), 1);
    EXPECT_EQ(cleared[0].problem,
              "its lock file " + Second() + ".lock cannot be used: another program kept it locked");
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0009\n");
    ::close(holder);
}

TEST_F(UnstoredMemory, ALockLetGoWithinTheWaitLetsTheChangeThrough)
{
    int holder = ::open(QFile::encodeName(File() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    UnstoredDownloads memory = Start();
    memory.PauseForLock = [this, &holder](int ms) {
        pauses << ms;
        if (pauses.size() == 3) {
            ::close(holder);
            holder = -1;
        }
    };
    EXPECT_TRUE(Download(memory, QStringLiteral("SN0001"), false).isEmpty());
    EXPECT_EQ(pauses, QList<int>({50, 50, 50}));
    EXPECT_EQ(Content(), Heading + "serial SN0001\n");
    EXPECT_EQ(ContentOf(Second()), Heading + "serial SN0001\n");
}

// Something else in a lock's place: that record refuses, naming the lock and its reason, and is not
// written through it.
TEST_F(UnstoredMemory, ALockThatIsNoPlainFileRefusesItsRecord)
{
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    ASSERT_NO_FATAL_FAILURE(Write(other, "another file\n"));
    ASSERT_TRUE(QFile::link(other, File() + ".lock"));
    ASSERT_TRUE(QDir().mkpath(Second() + ".lock"));
    UnstoredDownloads memory = Start();
    const Changes changes = Download(memory, QStringLiteral("SN0001"), false);
    ASSERT_EQ(changes.size(), 3) << "said once";
    // The lock is named, not the record, which does not exist.
    EXPECT_EQ(changes[0].path, File());
    EXPECT_EQ(changes[0].problem, "its lock file " + File() +
                                      ".lock cannot be used: it is a symbolic link; the file it names was left "
                                      "as it was");
    EXPECT_EQ(changes[1].problem, "its lock file " + Second() + ".lock cannot be used: it is a folder");
    EXPECT_TRUE(changes[2].onlyInMemory);
    EXPECT_EQ(Content(), "<none>");
    EXPECT_EQ(ContentOf(Second()), "<none>");
    EXPECT_EQ(ContentOf(other), "another file\n");
    EXPECT_TRUE(QFileInfo(Second() + ".lock").isDir());
    EXPECT_TRUE(pauses.isEmpty());
}

// Two copies of the program marking and unmarking at once lose no mark of each other: each child marks
// its own 200 instruments into the same two records and unmarks every second one. A pause waits until
// the holder lets go (a blocking take and release of each lock), never for a time.
TEST_F(UnstoredMemory, TwoCopiesAtOnceLoseNoMark)
{
    constexpr int PerCopy = 200;
    const QStringList locks{File() + ".lock", Second() + ".lock"};
    const auto serialOf = [](int copy, int n) {
        return QStringLiteral("C%1-%2").arg(copy).arg(n, 3, 10, QLatin1Char('0'));
    };
    QList<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child != 0) {
            children << child;
            continue;
        }
        UnstoredDownloads memory = Start();
        memory.PauseForLock = [&locks](int) {
            for (const QString &lock : locks) {
                const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    ::flock(fd, LOCK_EX);
                    ::close(fd);
                }
            }
        };
        bool whole = true;
        for (int n = 0; n < PerCopy; ++n) {
            Changes changes;
            const UnstoredDownloads::Mark mark = memory.DownloadStarts(serialOf(copy, n), &changes);
            whole = whole && changes.isEmpty();
            if (n % 2 == 1)
                whole = memory.DownloadEnded(mark, true).isEmpty() && whole;
        }
        ::_exit(whole ? 0 : 1);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a change was refused or told";
    }
    for (const QString &record : {File(), Second()}) {
        QList<QByteArray> lines = ContentOf(record).split('\n');
        ASSERT_EQ(lines.takeFirst(), "VQ3500 downloads not stored");
        ASSERT_EQ(lines.takeLast(), "");
        QSet<QByteArray> listed(lines.begin(), lines.end());
        EXPECT_EQ(listed.size(), lines.size()) << "each once";
        QSet<QByteArray> expected;
        for (int copy = 0; copy < 2; ++copy) {
            for (int n = 0; n < PerCopy; n += 2)
                expected << "serial " + serialOf(copy, n).toLatin1();
        }
        EXPECT_EQ(listed.size(), expected.size()) << record.toStdString();
        EXPECT_TRUE(listed == expected) << record.toStdString();
    }
}

} // namespace
