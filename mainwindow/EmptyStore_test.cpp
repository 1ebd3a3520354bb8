// A store file of 0 bytes holds nothing: the start makes the store there as where none exists, keeping
// the file's mode and group, unless another program has the file open (or that cannot be asked), or this
// account may not write it: it is then left as it is and named with what to do. A file that holds anything
// is never replaced on a guess.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/FileSystemCalls.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "testsupport/FileHolderProcess.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RefusedAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace SequenceTest;

namespace
{

QString StoreIn(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
}

bool WriteFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The work folder's names, the store's neighbours among them (a build file left behind would show).
QStringList FolderNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// An empty store file: the start makes the store in its place without a word, and a download stores
// into it.
TEST(EmptyStore, IsMadeAtTheStartAndTakesDownloads)
{
    Rig r({false, false, false}, Rig::Line::Memory,
          [](const QString &folder) { ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {})); });
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList());
    ExpectNoLineIn(r, Red);
    QString reason;
    EXPECT_TRUE(DatabaseSchema::CheckDatabaseFile(Globals::DatabasePath, &reason)) << reason.toStdString();
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral("VQ3500.mdb")), QStringList({"VQ3500.mdb"}))
        << "nothing of the build left beside it";

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    ExpectSampleStored(r);
}

// What the start says of a store file that holds no database, with what to do.
const char NoDatabaseLeft[] = "The file is not a database, and it was left as it is. Put back a copy of the "
                              "database you trust, or move the file away to have a new, empty database made at the "
                              "next start.";
const char NoDatabaseLeftWithJournal[] =
    "The file is not a database. It and ~J beside it were left as they are, as ~J may hold the database's last "
    "changes. Put back a copy of the database you trust, or move both away to have a new, empty database made at "
    "the next start.";

// The box the start shows for a store it cannot open, with its reason.
QStringList StartBox(const QString &store, const QString &reason)
{
    return {"The database cannot be opened: " + store + "\r\n" + reason +
            "\r\nDownloaded data cannot be stored until it can be opened."};
}

const QString HeldReason = QStringLiteral(
    "the file is empty and another program holds it, so it was left as it is: close that program, then start "
    "this one again to have the database made there");

// The program's file calls as on a file system that grants no lease: whether another program has a file
// open cannot be asked.
FileSystemCalls::Table WithoutLeases()
{
    FileSystemCalls::Table t = FileSystemCalls::Current();
    t.setLease = [](int, int) {
        errno = EACCES;
        return -1;
    };
    return t;
}

// What a program's journal beside the store holds while it writes.
const QByteArray LiveJournal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7 the changes a writer is making", 43);

// Another program has the empty file open, however it holds it (a reader, a copier writing it, an flock,
// a store connection's lock where no lease is granted): it is left as it is, 0 bytes, and the start says
// why and what to do. A journal beside it is that program's live one: it keeps its bytes, and neither the
// start nor a download says to move it. Once let go, the next start makes the store.
struct HeldEmptyCase {
    const char *name;
    FileHolderProcess::Hold hold;
    const char *journal; // the suffix of the holder's journal beside the store, or none
    bool noLeases;       // the file system grants no lease
};

void PrintTo(const HeldEmptyCase &c, std::ostream *out)
{
    *out << c.name;
}

class HeldEmptyStore : public ::testing::TestWithParam<HeldEmptyCase>
{
};

TEST_P(HeldEmptyStore, IsLeftAsItIsAndNamed)
{
    const HeldEmptyCase &c = GetParam();
    std::unique_ptr<FileHolderProcess> other;
    std::unique_ptr<FileSystemCalls::Override> calls;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        if (c.journal) {
            ASSERT_TRUE(WriteFileBytes(StoreIn(folder) + QLatin1String(c.journal), LiveJournal));
        }
        other = std::make_unique<FileHolderProcess>(StoreIn(folder), c.hold);
        ASSERT_TRUE(other->Holding());
        if (c.noLeases)
            calls = std::make_unique<FileSystemCalls::Override>(WithoutLeases());
    });
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(r.prompts.BoxTexts(), StartBox(store, HeldReason));
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "no build left beside it";
    if (c.journal) {
        const QString journal = store + QLatin1String(c.journal);
        EXPECT_EQ(FileBytes(journal), LiveJournal);
        ASSERT_TRUE(r.Connect());
        r.w->downloadPage()->cmdDown[2]->click();
        ExpectRedLine(r, "3 of the 3 logs read were not stored: " + store + ": " + HeldReason);
        EXPECT_EQ(FileBytes(journal), LiveJournal) << "the download left it too";
        EXPECT_EQ(QFileInfo(store).size(), 0);
        ASSERT_TRUE(QFile::remove(journal)); // as its program removes it once done
    }
    calls.reset();

    ASSERT_TRUE(other->LetGo());
    ASSERT_TRUE(r.Restart());
    QString reason;
    EXPECT_TRUE(DatabaseSchema::CheckDatabaseFile(store, &reason)) << reason.toStdString();
    ExpectNoLineIn(r, Red);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldEmptyStore,
    ::testing::Values(HeldEmptyCase{"Reader", FileHolderProcess::Hold::Open, nullptr, false},
                      HeldEmptyCase{"Copier", FileHolderProcess::Hold::Write, nullptr, false},
                      HeldEmptyCase{"Flock", FileHolderProcess::Hold::Flock, nullptr, false},
                      HeldEmptyCase{"ReaderAndAJournal", FileHolderProcess::Hold::Open, "-journal", false},
                      HeldEmptyCase{"CopierAndAWriteAheadLog", FileHolderProcess::Hold::Write, "-wal", false},
                      HeldEmptyCase{"StoreLockAndAJournalWithoutLeases", FileHolderProcess::Hold::RecordLock,
                                    "-journal", true}),
    [](const ::testing::TestParamInfo<HeldEmptyCase> &info) { return std::string(info.param.name); });

// The program's file calls with `act` run once, as the store is being built beside the empty file: at the
// first look-up of its build file, which the build opens to run the schema in.
FileSystemCalls::Table ActingDuringTheBuild(std::function<void()> act)
{
    FileSystemCalls::Table t = FileSystemCalls::Current();
    const auto lookUp = t.stat;
    auto acted = std::make_shared<bool>(false);
    t.stat = [lookUp, acted, act](const char *path, struct stat *status) {
        const QByteArray name = QFileInfo(QFile::decodeName(path)).fileName().toUtf8();
        if (!*acted && name.startsWith("VQ3500.mdb.") && name.endsWith(".tmp")) {
            *acted = true;
            act();
        }
        return lookUp(path, status);
    };
    return t;
}

// What a copier restoring the store writes into the empty file.
const QByteArray CopiedStore = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a');

// A copier that opens the empty file while the store is being built, and writes it only after the start
// is over: the check right before the rename finds it open and leaves the file, so what it writes is the
// file's, not a deleted one's.
TEST(EmptyStore, OpenedByAnotherProgramDuringTheBuildKeepsWhatItWritesLater)
{
    std::unique_ptr<FileHolderProcess> copier;
    std::unique_ptr<FileSystemCalls::Override> calls;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        calls = std::make_unique<FileSystemCalls::Override>(ActingDuringTheBuild([&copier, folder] {
            copier = std::make_unique<FileHolderProcess>(StoreIn(folder), FileHolderProcess::Hold::Write);
        }));
    });
    calls.reset();
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(copier && copier->Holding()) << "the copier came during the build";
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(r.prompts.BoxTexts(), StartBox(store, HeldReason));

    ASSERT_TRUE(copier->Write(CopiedStore));
    ASSERT_TRUE(copier->LetGo());
    EXPECT_EQ(FileBytes(store), CopiedStore);
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "no build left beside it";
}

// Another program writes the empty file and closes it while the store is being built: nobody holds it at
// the rename, but it is no longer empty, and what it wrote stays, named with the store's reason.
TEST(EmptyStore, WrittenByAnotherProgramDuringTheBuildKeepsItsBytes)
{
    const QByteArray written("a note written while the store was built\n");
    std::unique_ptr<FileSystemCalls::Override> calls;
    bool wrote = false;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        calls = std::make_unique<FileSystemCalls::Override>(ActingDuringTheBuild([&wrote, &written, folder] {
            FileHolderProcess writer(StoreIn(folder), FileHolderProcess::Hold::Write);
            wrote = writer.Write(written) && writer.LetGo();
        }));
    });
    calls.reset();
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(wrote) << "the other program wrote during the build";
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(FileBytes(store), written);
    EXPECT_EQ(r.prompts.BoxTexts(), StartBox(store, QString::fromUtf8(NoDatabaseLeft)));
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "no build left beside it";
}

// A program that opens the empty file while the start holds it for the rename makes the start give way:
// the open is made to wait (or, not to block, refused), the start finds that it was asked for and leaves the
// file. The start's hold is the second lease taken on the file (the first asks before the build).
TEST(EmptyStore, OpenedAsItIsToBeReplacedIsLeftAsItIs)
{
    std::unique_ptr<FileSystemCalls::Override> calls;
    int openError = 0;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        FileSystemCalls::Table t = FileSystemCalls::Current();
        auto leases = std::make_shared<int>(0);
        const QByteArray store = QFile::encodeName(StoreIn(folder));
        t.setLease = [take = t.setLease, leases, store, &openError](int fd, int type) {
            const int taken = take(fd, type);
            if (taken == 0 && type == F_WRLCK && ++*leases == 2) {
                const int opened = ::open(store.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                openError = opened < 0 ? errno : 0;
                if (opened >= 0)
                    ::close(opened);
            }
            return taken;
        };
        calls = std::make_unique<FileSystemCalls::Override>(t);
    });
    calls.reset();
    ASSERT_TRUE(r.started);
    EXPECT_EQ(openError, EWOULDBLOCK) << "the open met the start's hold";
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(r.prompts.BoxTexts(), StartBox(store, HeldReason));
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "no build left beside it";
}

// Where the system will not say whether another program has the file open (another account's file: only
// the owner may ask; a file system without leases), the file is left as it is and said so; a download
// then says that the store file is empty, not that a table is missing.
TEST(EmptyStore, WhetherItIsOpenElsewhereUnaskedLeavesItAndSaysSo)
{
    std::unique_ptr<FileSystemCalls::Override> calls;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        calls = std::make_unique<FileSystemCalls::Override>(WithoutLeases());
    });
    calls.reset();
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(r.prompts.BoxTexts(),
              StartBox(store, "the file is empty, but whether another program has it open could not be asked of the "
                              "system (Permission denied), so it was left as it is: once no other program uses it, "
                              "remove it, or start this program from the account that owns it, to have the "
                              "database made there"));
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "nothing built beside it";

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectRedLine(r, "3 of the 3 logs read were not stored: " + store +
                         ": the file is empty and holds no database; the start leaves such a file as it is while "
                         "another program has it open or this account may not write it: once that is mended, "
                         "start this program again to have the database made there");
}

// The store made in an empty file's place keeps what the user gave the file: its mode (a shared 0660 stays
// 0660, a private 0600 stays 0600 under a umask that gives 0644) and its group and owner where this account
// may give them; where it may not, the mode alone. Giving a file another owner or group takes root.
struct KeptModeCase {
    const char *name;
    mode_t mode;
    uid_t owner;
    gid_t group;
    bool ownerRefused; // the system refuses every change of owner and group
    mode_t madeMode;
    uid_t madeOwner;
    gid_t madeGroup;
};

void PrintTo(const KeptModeCase &c, std::ostream *out)
{
    *out << c.name;
}

class EmptyStoreMode : public ::testing::TestWithParam<KeptModeCase>
{
  protected:
    void SetUp() override { m_umask = ::umask(0022); }
    void TearDown() override { ::umask(m_umask); }

  private:
    mode_t m_umask = 0;
};

TEST_P(EmptyStoreMode, IsKeptByTheStoreMadeInItsPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner and group takes root";
    const KeptModeCase &c = GetParam();
    std::unique_ptr<FileSystemCalls::Override> calls;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        const QByteArray store = QFile::encodeName(StoreIn(folder));
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        ASSERT_EQ(::chown(store.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(store.constData(), c.mode), 0);
        if (!c.ownerRefused)
            return;
        FileSystemCalls::Table t = FileSystemCalls::Current();
        t.fchown = [](int, uid_t, gid_t) {
            errno = EPERM;
            return -1;
        };
        calls = std::make_unique<FileSystemCalls::Override>(t);
    });
    calls.reset();
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList());
    const QString store = StoreIn(r.dir.path());
    QString reason;
    EXPECT_TRUE(DatabaseSchema::CheckDatabaseFile(store, &reason)) << reason.toStdString();
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, c.madeMode);
    EXPECT_EQ(made.st_uid, c.madeOwner);
    EXPECT_EQ(made.st_gid, c.madeGroup);
}

INSTANTIATE_TEST_SUITE_P(Modes, EmptyStoreMode,
                         ::testing::Values(KeptModeCase{"SharedWithAGroup", 0660, 0, 4242, false, 0660, 0, 4242},
                                           KeptModeCase{"Private", 0600, 0, 0, false, 0600, 0, 0},
                                           KeptModeCase{"AnotherAccounts", 0640, 4343, 4242, false, 0640, 4343, 4242},
                                           KeptModeCase{"OwnerAndGroupRefused", 0660, 4343, 4242, true, 0660, 0, 0}),
                         [](const ::testing::TestParamInfo<KeptModeCase> &info) {
                             return std::string(info.param.name);
                         });

// An empty store file this account may not write, or in a folder it may not change, is not replaced: the
// start names the file, the system's reason and what to do, and the file stays as it was.
struct RefusedEmptyCase {
    const char *name;
    RefusedAccess::Kind kind;
    bool folder;       // the refusal is the folder's, not the file's
    const char *start; // how the reason starts
    const char *end;   // and ends, past the name of the file built beside it
};

void PrintTo(const RefusedEmptyCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedEmptyStore : public ::testing::TestWithParam<RefusedEmptyCase>
{
};

TEST_P(RefusedEmptyStore, IsLeftAsItIsAndTheReasonSaid)
{
    const RefusedEmptyCase &c = GetParam();
    std::unique_ptr<RefusedAccess> refusal;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Data")));
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        refusal = std::make_unique<RefusedAccess>(c.kind, c.folder ? folder : StoreIn(folder));
        ASSERT_TRUE(refusal->Active());
    });
    const QString store = StoreIn(r.dir.path());
    EXPECT_GT(refusal->Refusals(), 0);
    const QString box = r.prompts.BoxTexts().value(0);
    EXPECT_TRUE(box.startsWith("The database cannot be opened: " + store + "\r\n" + QString::fromUtf8(c.start)))
        << box.toStdString();
    EXPECT_TRUE(box.endsWith(QString::fromUtf8(c.end) + "\r\nDownloaded data cannot be stored until it can be opened."))
        << box.toStdString();
    refusal.reset();
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "no build left beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedEmptyStore,
    ::testing::Values(
        RefusedEmptyCase{"ReadOnlyFile", RefusedAccess::Kind::ReadOnly, false,
                         "the file is empty, and this account may not write it (Permission denied), so it was left "
                         "as it is: let this account write it, or remove it, then start this program again to have "
                         "the database made there",
                         ""},
        RefusedEmptyCase{"UnchangedFolder", RefusedAccess::Kind::Unchanged, true,
                         "the file is empty, and a database could not be made in its place: ",
                         ".tmp: attempt to write a readonly database; once that is mended (a folder this account may "
                         "write, space on the disk), start this program again to have the database made there"}),
    [](const ::testing::TestParamInfo<RefusedEmptyCase> &info) { return std::string(info.param.name); });

// A file that holds anything but a store is not the program's to replace: it stays byte for byte, and
// the start says it cannot be opened, with the store's own reason. A journal or write-ahead log beside a
// file that does not begin as a store keeps its bytes: the file is not handed to SQLite, which would take
// the journal for its own and act on it.
struct DamagedStoreCase {
    const char *name;
    QByteArray bytes;
    const char *reason;  // the store's, as the start says it; ~J the journal's path
    const char *journal; // the suffix of a journal beside it, "" for none
};

void PrintTo(const DamagedStoreCase &c, std::ostream *out)
{
    *out << c.name;
}

class DamagedStore : public ::testing::TestWithParam<DamagedStoreCase>
{
};

// A page of 4096 bytes that begins with a store's header (SQLite's name, pages of 4096 bytes, versions 1, no reserved
// bytes, the fractions 64, 32 and 32) with the bytes at the offsets given changed, nothing beside it.
DamagedStoreCase HeaderWithAFieldAmiss(const char *name, std::initializer_list<std::pair<int, char>> changes)
{
    QByteArray page = QByteArray("SQLite format 3\0\x10\x00\x01\x01\x00\x40\x20\x20", 24) + QByteArray(4072, '\0');
    for (const auto &[at, value] : changes)
        page[at] = value;
    return {name, page, NoDatabaseLeft, ""};
}


TEST_P(DamagedStore, IsLeftByteForByte)
{
    const DamagedStoreCase &c = GetParam();
    const QByteArray journalBytes("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7\x00\x00\x00\x01 another store's last changes", 41);
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_TRUE(WriteFileBytes(StoreIn(folder), c.bytes));
        if (*c.journal)
            ASSERT_TRUE(WriteFileBytes(StoreIn(folder) + QLatin1String(c.journal), journalBytes));
    });
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    EXPECT_EQ(FileBytes(store), c.bytes);
    const QString reason = QString::fromUtf8(c.reason).replace(QStringLiteral("~J"), store + QLatin1String(c.journal));
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList({"The database cannot be opened: " + store + "\r\n" + reason +
                                                 "\r\nDownloaded data cannot be stored until it can be opened."}))
        << r.prompts.BoxTexts().join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "nothing built beside it";
    if (*c.journal)
        EXPECT_EQ(FileBytes(store + QLatin1String(c.journal)), journalBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedStore,
    ::testing::Values(// One byte SQLite reads as a database without tables: said as what it is, a file too short
                      // for a database's page, not in SQLite's words of a table it lacks.
                      DamagedStoreCase{"OneZeroByte", QByteArray(1, '\0'),
                                       "the file is too short to be a database (it holds 1 of the 512 bytes of the "
                                       "smallest page a database holds), so it holds no logs, though SQLite reads it "
                                       "as a database without tables. It was left as it is: put back a copy of the "
                                       "database you trust, or move the file away to have a new, empty database made "
                                       "at the next start.",
                                       ""},
                      DamagedStoreCase{"TwoZeroBytes", QByteArray(2, '\0'), NoDatabaseLeft, ""},
                      DamagedStoreCase{"Text", QByteArray("not a store, a note\n"), NoDatabaseLeft, ""},
                      DamagedStoreCase{"HeaderCutShort", QByteArray("SQLite format 3\0", 16), NoDatabaseLeft, ""},
                      // A page whose header holds every field as a store's of 4096-byte pages (versions 1, no
                      // reserved bytes, fractions 64, 32 and 32, no count of pages) but one: no database, left as
                      // it is. (A folder or pipe at its journal's name is said as what it is before the header is
                      // looked at: BesideStore's rows.)
                      HeaderWithAFieldAmiss("ANameOtherThanSqlites", {{14, '4'}}),
                      HeaderWithAFieldAmiss("ReadVersion3", {{19, 3}}),
                      HeaderWithAFieldAmiss("PagesOf768Bytes", {{16, 0x03}}),
                      HeaderWithAFieldAmiss("LargestPayloadFractionOf65", {{21, 65}}),
                      HeaderWithAFieldAmiss("SmallestPayloadFractionOf33", {{22, 33}}),
                      HeaderWithAFieldAmiss("LeafPayloadFractionOf0", {{23, 0}}),
                      // 512-byte pages with 33 bytes of each reserved leave 479 usable.
                      HeaderWithAFieldAmiss("PagesOf512With33BytesReserved", {{16, 0x02}, {20, 33}}),
                      DamagedStoreCase{"TextAndAJournal", QByteArray("not a store, a note\n"),
                                       NoDatabaseLeftWithJournal, "-journal"},
                      DamagedStoreCase{"TwoZeroBytesAndAJournal", QByteArray(2, '\0'), NoDatabaseLeftWithJournal,
                                       "-journal"},
                      DamagedStoreCase{"TextAndAWriteAheadLog", QByteArray("not a store, a note\n"),
                                       NoDatabaseLeftWithJournal, "-wal"}),
    [](const ::testing::TestParamInfo<DamagedStoreCase> &info) { return std::string(info.param.name); });

// A journal or write-ahead log of SQLite's beside a missing or empty store file that nobody holds was left
// by another store, before the start or while the store was being built: a store made there would take it
// as its own and have it played back into it at its first open. No store is made, the journal keeps its
// bytes, and the start names it with what to do; a download then says the same, and leaves it too.
struct JournalBesideCase {
    const char *name;
    bool emptyStore; // else no store file at all
    const char *suffix;
    bool duringTheBuild;        // it comes as the store is built, after the start looked
    const char *downloadReason; // what a download says, when not what the start said
};

void PrintTo(const JournalBesideCase &c, std::ostream *out)
{
    *out << c.name;
}

class JournalBesideStore : public ::testing::TestWithParam<JournalBesideCase>
{
};

TEST_P(JournalBesideStore, MakesNoStoreAndNamesIt)
{
    const JournalBesideCase &c = GetParam();
    const QByteArray journalBytes("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7 another store's last changes", 45);
    std::unique_ptr<FileSystemCalls::Override> calls;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        if (c.emptyStore) {
            ASSERT_TRUE(WriteFileBytes(StoreIn(folder), {}));
        }
        const QString journal = StoreIn(folder) + QLatin1String(c.suffix);
        if (c.duringTheBuild)
            calls = std::make_unique<FileSystemCalls::Override>(
                ActingDuringTheBuild([journal, journalBytes] { WriteFileBytes(journal, journalBytes); }));
        else
            ASSERT_TRUE(WriteFileBytes(journal, journalBytes));
    });
    calls.reset();
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    const QString journal = store + QLatin1String(c.suffix);
    EXPECT_EQ(FileBytes(journal), journalBytes);
    EXPECT_EQ(FileBytes(store), c.emptyStore ? QByteArray() : QByteArray("<none>"));
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "nothing built beside it";
    const QString startReason = "no store was made: the database journal " + journal +
                                " stands beside it, left by another store, and the new store would take it as its "
                                "own and be overwritten by it at its first open. Nothing was changed: move " +
                                journal + " away (it may hold the last changes of another store), then start this "
                                          "program again.";
    EXPECT_EQ(r.prompts.BoxTexts(), StartBox(store, startReason));

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectRedLine(r, "3 of the 3 logs read were not stored: " + store + ": " +
                         (c.downloadReason ? QString::fromUtf8(c.downloadReason) : startReason));
    EXPECT_EQ(FileBytes(journal), journalBytes) << "the download left it too";
    EXPECT_EQ(FileBytes(store), c.emptyStore ? QByteArray() : QByteArray("<none>"));
}

INSTANTIATE_TEST_SUITE_P(
    Beside, JournalBesideStore,
    ::testing::Values(JournalBesideCase{"EmptyStoreAndJournal", true, "-journal", false, nullptr},
                      JournalBesideCase{"EmptyStoreAndWriteAheadLog", true, "-wal", false, nullptr},
                      JournalBesideCase{"NoStoreAndJournal", false, "-journal", false, "the file does not exist"},
                      JournalBesideCase{"EmptyStoreAndJournalDuringTheBuild", true, "-journal", true, nullptr},
                      JournalBesideCase{"NoStoreAndWriteAheadLogDuringTheBuild", false, "-wal", true,
                                        "the file does not exist"}),
    [](const ::testing::TestParamInfo<JournalBesideCase> &info) { return std::string(info.param.name); });

// A store name that is a symbolic link to an empty file is not a file of the program's own: the link and
// the file it leads to stay as they are, and nothing is built beside either. The start and a download say
// so, naming the link, what it leads to and what to do.
TEST(EmptyStore, ALinkToAnEmptyFileIsLeftAsItIsAndSaid)
{
    QString target;
    Rig r({false, false, false}, Rig::Line::Memory, [&target](const QString &folder) {
        target = QDir(folder).filePath(QStringLiteral("elsewhere.db"));
        ASSERT_TRUE(WriteFileBytes(target, {}));
        ASSERT_TRUE(QFile::link(target, StoreIn(folder)));
    });
    ASSERT_TRUE(r.started);
    const QString store = StoreIn(r.dir.path());
    EXPECT_TRUE(QFileInfo(store).isSymLink());
    EXPECT_EQ(QFileInfo(store).symLinkTarget(), target);
    EXPECT_EQ(FileBytes(target), QByteArray());
    EXPECT_EQ(FolderNames(r.dir.path()).filter(QStringLiteral(".tmp")), QStringList()) << "nothing built beside it";
    const QString linkReason = "it is a symbolic link to " + target +
                               ", an empty file that holds no database; no database is made through a link, so "
                               "both were left as they are: remove the link to have the database made in its "
                               "place at the next start, or point it at a database file";
    EXPECT_EQ(r.prompts.BoxTexts(), StartBox(store, linkReason));

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectRedLine(r, "3 of the 3 logs read were not stored: " + store + ": " + linkReason);
}

} // namespace
