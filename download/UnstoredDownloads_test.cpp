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

const char *KindName(Kind kind)
{
    switch (kind) {
    case Kind::NothingKept:
        return "NothingKept";
    case Kind::NotStored:
        return "NotStored";
    case Kind::InDoubt:
        return "InDoubt";
    }
    return "?";
}

// A store's folder, and the memory as one start of the program has it.
class UnstoredMemory : public ::testing::Test
{
  protected:
    QString Database() const { return dir.filePath(QStringLiteral("VQ3500.mdb")); }
    QString File() const { return dir.filePath(QStringLiteral("VQ3500.unstored")); }
    // The memory of a new start on the same store.
    UnstoredDownloads Start() const
    {
        return UnstoredDownloads([path = Database()] { return path; });
    }
    QByteArray Content() const
    {
        QFile file(File());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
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

    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    QTemporaryDir dir;
};

TEST(UnstoredDownloadsPath, IsBesideTheStoreAndNoneWithoutOne)
{
    EXPECT_EQ(UnstoredDownloads::PathFor("/work/store/VQ3500.mdb"), "/work/store/VQ3500.unstored");
    EXPECT_EQ(UnstoredDownloads::PathFor("relative/VQ3500.mdb"), "relative/VQ3500.unstored");
    EXPECT_EQ(UnstoredDownloads::PathFor(""), "");
}

TEST_F(UnstoredMemory, NoFileRemembersNothingAndAStoredDownloadWritesNone)
{
    UnstoredDownloads memory = Start();
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NothingKept");
    const UnstoredDownloads::Change change = memory.DownloadEnded(QStringLiteral("SN0001"), true);
    EXPECT_TRUE(change.kept);
    EXPECT_EQ(change.problem, "");
    EXPECT_FALSE(QFile::exists(File()));
}

TEST_F(UnstoredMemory, ADownloadNotStoredIsRememberedForThatInstrumentAcrossAStart)
{
    {
        UnstoredDownloads first = Start();
        const UnstoredDownloads::Change change = first.DownloadEnded(QStringLiteral("SN0001"), false);
        EXPECT_TRUE(change.kept);
        EXPECT_EQ(change.path, File());
        // Told once: a second download not stored changes nothing.
        EXPECT_TRUE(first.DownloadEnded(QStringLiteral("SN0001"), false).kept);
    }
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\nserial SN0001\n");
    const UnstoredDownloads next = Start();
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0001")), "NotStored");
    EXPECT_STREQ(KindOf(next, QStringLiteral("SN0002")), "NothingKept");
    EXPECT_STREQ(KindOf(next, QStringLiteral("sn0001")), "NothingKept") << "the serial number as read";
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
    ASSERT_TRUE(memory.DownloadEnded(QStringLiteral("SN0001"), false).kept);
    ASSERT_TRUE(memory.DownloadEnded(QStringLiteral("SN0002"), false).kept);
    const std::optional<QString> first = QStringLiteral("SN0001");
    const UnstoredDownloads::Change change =
        GetParam().byClear ? memory.LoggerCleared(first) : memory.DownloadEnded(first, true);
    EXPECT_TRUE(change.kept);
    EXPECT_EQ(change.problem, "");
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\nserial SN0002\n");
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
        ASSERT_TRUE(memory.DownloadEnded(c.serialNo, false).kept);
    }
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\n" + c.line + "\n");
    UnstoredDownloads next = Start();
    EXPECT_STREQ(KindOf(next, c.serialNo), "NotStored");
    for (const QString &forged : c.notForged)
        EXPECT_STREQ(KindOf(next, forged), "NothingKept") << forged.toStdString();
    EXPECT_STREQ(KindOf(next, QStringLiteral("OTHER")), "NothingKept") << "the file is the program's own";
    // And it goes again.
    EXPECT_TRUE(next.DownloadEnded(c.serialNo, true).kept);
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnstoredSerials,
    ::testing::Values(
        SerialCase{"Plain", "SN-0001_a.b~c", "serial SN-0001_a.b~c", {}},
        SerialCase{"LineBreakAndKey", "A\nserial B", "serial A%0Aserial%20B", {"A", "B", "serial B"}},
        SerialCase{"CarriageReturn", "X\r\nserial Y", "serial X%0D%0Aserial%20Y", {"X", "X\r", "Y"}},
        SerialCase{"Percent", "100%41", "serial 100%2541", {"100A"}},
        SerialCase{"Blank", "SN 1 ", "serial SN%201%20", {"SN 1", "SN"}},
        SerialCase{
            "Katakana", QString::fromUtf16(u"\uFF71\uFF72\uFF73"), "serial %EF%BD%B1%EF%BD%B2%EF%BD%B3", {}},
        SerialCase{"Latin1Bytes", QString::fromUtf16(u"\u00FF\u0080\u0001"), "serial %C3%BF%C2%80%01", {}},
        SerialCase{"Empty", "", "serial ", {" "}},
        SerialCase{"Dashes", "--------------------", "serial --------------------", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Content the program did not write: every instrument it may list is in doubt; the entries that are
// the program's stay; a change writes the file anew with them and says so.
struct DamageCase {
    const char *name;
    QByteArray content;
    QString reason;
    QStringList entries; // what it still holds
};

void PrintTo(const DamageCase &c, std::ostream *out)
{
    *out << c.name;
}

class UnstoredDamage : public UnstoredMemory, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(UnstoredDamage, PutsEveryInstrumentInDoubtUntilWrittenAnew)
{
    const DamageCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(File(), c.content));
    UnstoredDownloads memory = Start();
    const UnstoredDownloads::Knowledge other = memory.BeforeClear(QStringLiteral("OTHER"));
    EXPECT_STREQ(KindName(other.kind), "InDoubt");
    EXPECT_EQ(other.path, File());
    EXPECT_EQ(other.reason, c.reason);
    for (const QString &entry : c.entries)
        EXPECT_STREQ(KindOf(memory, entry), "NotStored") << entry.toStdString();

    // A stored download of another instrument writes the file anew, with the entries it held.
    const UnstoredDownloads::Change change = memory.DownloadEnded(QStringLiteral("OTHER"), true);
    EXPECT_TRUE(change.kept);
    EXPECT_EQ(change.problem, c.reason);
    QByteArray expected = "VQ3500 downloads not stored\n";
    for (const QString &entry : c.entries)
        expected += "serial " + entry.toUtf8() + "\n";
    EXPECT_EQ(Content(), expected);
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("OTHER")), "NothingKept");
}

INSTANTIATE_TEST_SUITE_P(
    Contents, UnstoredDamage,
    ::testing::Values(DamageCase{"Empty", "", "its line 1 is not one this program writes", {}},
                      DamageCase{"OtherHeading",
                                 "VQ3500 deletion journal\nserial SN0001\n",
                                 "its line 1 is not one this program writes",
                                 {"SN0001"}},
                      DamageCase{"RawBlank",
                                 "VQ3500 downloads not stored\nserial SN0001\nserial B C\nserial SN0002\n",
                                 "its line 3 is not one this program writes",
                                 {"SN0001", "SN0002"}},
                      DamageCase{"OtherKey",
                                 "VQ3500 downloads not stored\nSN0001\n",
                                 "its line 2 is not one this program writes",
                                 {}},
                      DamageCase{"EscapeNotOurs",
                                 "VQ3500 downloads not stored\nserial %41\n",
                                 "its line 2 is not one this program writes",
                                 {}},
                      DamageCase{"BadEscape",
                                 "VQ3500 downloads not stored\nserial %G1\n",
                                 "its line 2 is not one this program writes",
                                 {}},
                      DamageCase{"NoUtf8",
                                 "VQ3500 downloads not stored\nserial %FF\nserial SN0001\n",
                                 "its line 2 is not one this program writes",
                                 {"SN0001"}},
                      DamageCase{"CutShort",
                                 "VQ3500 downloads not stored\nserial SN0001\nserial SN00",
                                 "its line 3 is not one this program writes",
                                 {"SN0001"}},
                      DamageCase{"WindowsLineEnds",
                                 "VQ3500 downloads not stored\r\nserial SN0001\r\n",
                                 "its line 1 is not one this program writes",
                                 {}},
                      DamageCase{"TooLarge",
                                 "VQ3500 downloads not stored\n" + QByteArray(2 * 1024 * 1024, 'x'),
                                 "it is larger than this program writes it",
                                 {}}),
    [](const auto &info) { return std::string(info.param.name); });

// What stands at the file's place and is no plain file of one name: never read nor written through.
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

TEST_P(UnstoredRefusedEntry, IsLeftAsItWasAndEveryClearWarns)
{
    const EntryCase &c = GetParam();
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    const QByteArray otherContent = "VQ3500 downloads not stored\nserial SN0009\n";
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
    const UnstoredDownloads::Change remembered = memory.DownloadEnded(QStringLiteral("SN0001"), false);
    EXPECT_FALSE(remembered.kept);
    EXPECT_EQ(remembered.problem, c.reason);
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored") << "warned while the program runs";
    const UnstoredDownloads::Change forgotten = memory.DownloadEnded(QStringLiteral("SN0009"), true);
    EXPECT_FALSE(forgotten.kept);
    EXPECT_EQ(forgotten.problem, c.reason);

    struct stat after;
    ASSERT_EQ(::lstat(QFile::encodeName(File()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(otherFile.readAll(), otherContent);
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
                  "it is no plain file"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UnstoredMemory, AFileThatCannotBeReadPutsEveryInstrumentInDoubt)
{
    ASSERT_NO_FATAL_FAILURE(Write(File(), "VQ3500 downloads not stored\nserial SN0001\n"));
    UnstoredDownloads memory = Start();
    {
        FailingFileCalls failing(FailingFileCalls::Call::Open, EIO);
        const UnstoredDownloads::Knowledge known = memory.BeforeClear(QStringLiteral("SN0002"));
        EXPECT_STREQ(KindName(known.kind), "InDoubt");
        EXPECT_EQ(known.reason, "Input/output error");
        EXPECT_EQ(failing.Uses(), 1);
    }
    {
        FailingFileCalls failing(FailingFileCalls::Call::Open, EIO);
        const UnstoredDownloads::Change change = memory.DownloadEnded(QStringLiteral("SN0001"), true);
        EXPECT_FALSE(change.kept) << "not written over what could not be read";
        EXPECT_EQ(change.problem, "Input/output error");
    }
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\nserial SN0001\n");
}

TEST_F(UnstoredMemory, AFailedWriteIsToldAndTheInstrumentStillWarnedWhileTheProgramRuns)
{
    ASSERT_NO_FATAL_FAILURE(Write(File(), "VQ3500 downloads not stored\nserial SN0001\n"));
    UnstoredDownloads memory = Start();
    {
        FailingFileCalls full(FailingFileCalls::Call::Write, ENOSPC);
        const UnstoredDownloads::Change change = memory.DownloadEnded(QStringLiteral("SN0002"), false);
        EXPECT_FALSE(change.kept);
        EXPECT_EQ(change.path, File());
        EXPECT_EQ(change.problem, "No space left on device");
    }
    EXPECT_EQ(Content(), "VQ3500 downloads not stored\nserial SN0001\n") << "the file as it was";
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "NotStored");
    EXPECT_STREQ(KindOf(Start(), QStringLiteral("SN0002")), "NothingKept")
        << "a new start could not learn it";
    // A stored download of it ends the warning of this run too.
    EXPECT_TRUE(memory.DownloadEnded(QStringLiteral("SN0002"), true).kept);
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0002")), "NothingKept");
}

TEST_F(UnstoredMemory, WithoutADatabaseEveryClearWarnsAndNothingIsWritten)
{
    UnstoredDownloads memory([] { return QString(); });
    const UnstoredDownloads::Knowledge known = memory.BeforeClear(QStringLiteral("SN0001"));
    EXPECT_STREQ(KindName(known.kind), "InDoubt");
    EXPECT_EQ(known.reason, "no database is set");
    const UnstoredDownloads::Change change = memory.DownloadEnded(QStringLiteral("SN0001"), false);
    EXPECT_FALSE(change.kept);
    EXPECT_EQ(change.problem, "no database is set");
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
}

// A download not stored whose instrument was never identified: no entry can name it, so every clear
// warns until a download is stored, in this run only.
TEST_F(UnstoredMemory, AnUnidentifiedDownloadNotStoredWarnsEveryClearUntilOneIsStored)
{
    UnstoredDownloads memory = Start();
    EXPECT_TRUE(memory.DownloadEnded(std::nullopt, false).kept);
    EXPECT_FALSE(QFile::exists(File()));
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NotStored");
    EXPECT_STREQ(KindOf(memory, std::nullopt), "NotStored");
    EXPECT_TRUE(memory.DownloadEnded(QStringLiteral("SN0001"), true).kept);
    EXPECT_STREQ(KindOf(memory, QStringLiteral("SN0001")), "NothingKept");
    EXPECT_STREQ(KindOf(memory, std::nullopt), "NothingKept");
}

} // namespace
