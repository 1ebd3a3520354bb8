// The memory of downloads not stored, beside the store: what a clear learns of an instrument, across
// starts, and what the memory does with files it did not write or cannot read.

#include "download/UnstoredDownloads.h"

#include "testsupport/EditionScope.h"
#include "testsupport/FailingFileCalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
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
    case Kind::NotKnown:
        return "NotKnown";
    }
    return "?";
}

const QByteArray Heading = "VQ3500 downloads not stored\n";

// A store's folder, the second record's folder, and the records as one start of the program has them.
class UnstoredMemory : public ::testing::Test
{
  protected:
    QString Database() const { return dir.filePath(QStringLiteral("VQ3500.mdb")); }
    QString File() const { return dir.filePath(QStringLiteral("VQ3500.unstored")); }
    QString Second() const { return dir.filePath(QStringLiteral("appdata/VQ-3500/VQ3500.unstored")); }
    // The records of a new start on the same store.
    UnstoredDownloads Start() const
    {
        return UnstoredDownloads([path = Database()] { return path; }, [path = Second()] { return path; });
    }
    static QByteArray ContentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    QByteArray Content() const { return ContentOf(File()); }
    void Write(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static const char *KindOf(const UnstoredDownloads &memory, const std::optional<QString> &serialNo)
    {
        return KindName(memory.BeforeClear(serialNo).kind);
    }
    // A whole download of `serialNo` on `connection`: marked, its memory read, then stored or not.
    static Changes Download(UnstoredDownloads &memory, const std::optional<QString> &serialNo, bool stored,
                            quint64 connection = 1)
    {
        Changes changes;
        const UnstoredDownloads::Mark mark = memory.DownloadStarts(serialNo, connection, &changes);
        return changes + memory.DownloadEnded(mark, serialNo, stored);
    }
    // A download that never ended: the program was killed while it read or stored.
    static void Interrupted(UnstoredDownloads &memory, const std::optional<QString> &serialNo)
    {
        Changes changes;
        memory.DownloadStarts(serialNo, 1, &changes);
        EXPECT_TRUE(changes.isEmpty());
    }

    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dir;
};

TEST(UnstoredDownloadsPath, IsBesideTheStoreAndNoneWithoutOne)
{
    EXPECT_EQ(UnstoredDownloads::PathFor("/work/store/VQ3500.mdb"), "/work/store/VQ3500.unstored");
    EXPECT_EQ(UnstoredDownloads::PathFor("relative/VQ3500.mdb"), "relative/VQ3500.unstored");
    EXPECT_EQ(UnstoredDownloads::PathFor(""), "");
}

TEST_F(UnstoredMemory, NoFileRemembersNothingAndAStoredDownloadLeavesNoEntry)
{
    UnstoredDownloads memory = Start();
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NothingKept");
    EXPECT_STREQ(KindOf(memory, std::nullopt), "NothingKept");
    EXPECT_TRUE(Download(memory, QStringLiteral("SN0001"), true).isEmpty());
    EXPECT_EQ(Content(), Heading);
    EXPECT_EQ(ContentOf(Second()), "<none>") << "the second place is used only when the first refuses";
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
    EXPECT_STREQ(KindOf(next, std::nullopt), "NotKnown") << "an unknown logger may be the one listed";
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
    const Changes changes =
        GetParam().byClear ? memory.LoggerCleared(first, 1) : Download(memory, first, true);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(Content(), Heading + "serial SN0002\n");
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
        SerialCase{"UnidentifiedKey", "unidentified 0123456789abcdef",
                   "serial unidentified%200123456789abcdef", {"0123456789abcdef"}},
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
        DamageCase{"EmptyLine", Heading + "\nserial SN0001\n", "its line 2 is not one this program writes",
                   {"SN0001"}, Heading + "serial SN0001\n", ""},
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
// large to be the program's): never read nor written through. Marks go to the second place, which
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

TEST_P(UnstoredRefusedEntry, IsLeftAsItWasEveryClearWarnsAndMarksGoToTheSecondPlace)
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
    const Changes forgotten = memory.LoggerCleared(QStringLiteral("SN0009"), 1);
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
// in the record's place removed): the mark in the second place still warns, and a stored download of
// that instrument ends it there.
TEST_F(UnstoredMemory, AMarkInTheSecondPlaceOutlivesTheMendedFirstUntilThatInstrumentIsStored)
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
        const Changes changes = memory.LoggerCleared(QStringLiteral("SN0001"), 1);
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

// A full disk refuses both places: the mark lives in this run's memory only, and says so.
TEST_F(UnstoredMemory, AMarkNoRecordTakesIsToldAndWarnedWhileTheProgramRuns)
{
    ASSERT_NO_FATAL_FAILURE(Write(File(), Heading + "serial SN0001\n"));
    UnstoredDownloads memory = Start();
    {
        FailingFileCalls full(FailingFileCalls::Call::Write, ENOSPC);
        const Changes changes = Download(memory, QStringLiteral("SN0002"), false);
        ASSERT_EQ(changes.size(), 4) << "each place refused the mark at the start and again at the end";
        for (const UnstoredDownloads::Change &change : changes) {
            EXPECT_FALSE(change.kept);
            EXPECT_EQ(change.keptIn, "");
            EXPECT_EQ(change.problem, "No space left on device");
        }
        EXPECT_EQ(changes[0].path, File());
        EXPECT_EQ(changes[1].path, Second());
    }
    EXPECT_EQ(Content(), Heading + "serial SN0001\n") << "the file as it was";
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "NotStored");
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0002")), "NothingKept")
        << "a new start could not learn it: nothing could be written anywhere";
    // A stored download of it ends the warning of this run too.
    EXPECT_TRUE(Download(memory, QStringLiteral("SN0002"), true).isEmpty());
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "NothingKept");
}

// The second place's folder cannot be made (a file stands where it would be): the save says why, and the
// mark is kept for this run.
TEST_F(UnstoredMemory, ASecondPlaceWhoseFolderCannotBeMadeSaysWhy)
{
    ASSERT_TRUE(QDir().mkdir(File()));
    ASSERT_NO_FATAL_FAILURE(Write(dir.filePath(QStringLiteral("appdata")), "a file, not a folder"));
    UnstoredDownloads memory = Start();
    const Changes changes = Download(memory, QStringLiteral("SN0001"), false);
    ASSERT_EQ(changes.size(), 4);
    EXPECT_EQ(changes[0].problem, "it is a folder");
    EXPECT_EQ(changes[1].path, Second());
    EXPECT_EQ(changes[1].problem, "Not a directory");
    EXPECT_EQ(changes[1].keptIn, "");
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored");
}

TEST_F(UnstoredMemory, WithoutADatabaseEveryClearWarnsAndMarksGoToTheSecondPlace)
{
    UnstoredDownloads memory([] { return QString(); }, [path = Second()] { return path; });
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

// A download whose instrument was never identified: its own mark warns every clear, across starts,
// whatever logger is cleared and whatever other instrument is stored; a download stored whole on the
// connection it was made on (the same instrument) ends it.
TEST_F(UnstoredMemory, AnUnidentifiedDownloadWarnsEveryClearUntilStoredWholeOnItsConnection)
{
    UnstoredDownloads memory = Start();
    EXPECT_TRUE(Download(memory, std::nullopt, false, 1).isEmpty());
    const QByteArray content = Content();
    ASSERT_TRUE(content.startsWith(Heading + "unidentified ")) << content.toStdString();
    EXPECT_EQ(content.size(), Heading.size() + 13 + 16 + 1);
    for (const std::optional<QString> &serialNo : {std::optional<QString>("SN0001"), std::optional<QString>()})
        EXPECT_STREQ(KindOf(memory, serialNo), "Unidentified");

    // Neither a clear nor a stored download of another connection's instrument tells which logger it was.
    EXPECT_TRUE(memory.LoggerCleared(QStringLiteral("SN0001"), 3).isEmpty());
    EXPECT_TRUE(memory.LoggerCleared(std::nullopt, 4).isEmpty());
    EXPECT_TRUE(Download(memory, QStringLiteral("SN0002"), true, 2).isEmpty());
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "Unidentified");
    UnstoredDownloads next = Start();
    EXPECT_TRUE(Download(next, QStringLiteral("SN0003"), true, 1).isEmpty());
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0003")), "Unidentified") << "after a start";
    EXPECT_EQ(Content(), content);

    EXPECT_TRUE(Download(memory, QStringLiteral("SN0001"), true, 1).isEmpty());
    EXPECT_EQ(Content(), Heading);
    EXPECT_STREQ(KindOf(Start(), std::nullopt), "NothingKept");
}

// The logger cleared on the connection the unidentified download was made on: that logger was the one.
TEST_F(UnstoredMemory, AnUnidentifiedDownloadEndsWithAClearOnItsConnection)
{
    UnstoredDownloads memory = Start();
    EXPECT_TRUE(Download(memory, std::nullopt, false, 5).isEmpty());
    EXPECT_TRUE(Download(memory, std::nullopt, false, 6).isEmpty());
    EXPECT_TRUE(memory.LoggerCleared(std::nullopt, 5).isEmpty());
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "Unidentified") << "connection 6's stays";
    EXPECT_TRUE(memory.LoggerCleared(QStringLiteral("SN0001"), 6).isEmpty());
    EXPECT_EQ(Content(), Heading);
    EXPECT_STREQ(KindOf(Start(), std::nullopt), "NothingKept");
}

// An instrument identified after its memory was read: its entry takes the place of the download's mark.
TEST_F(UnstoredMemory, AnInstrumentIdentifiedDuringItsDownloadIsListedInPlaceOfTheMark)
{
    UnstoredDownloads memory = Start();
    Changes changes;
    const UnstoredDownloads::Mark mark = memory.DownloadStarts(std::nullopt, 1, &changes);
    EXPECT_TRUE(Content().startsWith(Heading + "unidentified "));
    changes += memory.DownloadEnded(mark, QStringLiteral("SN0001"), false);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(Content(), Heading + "serial SN0001\n");
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "NothingKept");
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored");
}

TEST_F(UnstoredMemory, AnUnidentifiedDownloadCutOffStillWarnsAfterAStart)
{
    {
        UnstoredDownloads first = Start();
        Interrupted(first, std::nullopt);
    }
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0001")), "Unidentified");
}

} // namespace
