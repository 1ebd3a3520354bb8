// Anything but a plain file at the names SQLite opens beside a store (its journal, its write-ahead log, that
// log's shared-memory index) keeps the store from SQLite, which would open it as that file and wait on a pipe
// or a device for good: every opening says it as it is, whose it is and how to remove it, never hangs, and
// leaves it where it stands.

#include "core/BesideStore.h"
#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "testsupport/EditionScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace
{

enum class Thing { Pipe, Device, Socket, Folder, LinkToZeros, LinkToAFile };

struct ThingCase {
    const char *name;
    Thing thing;
    const char *said;    // its kind, as the opening says it
    const char *removal; // the command's word
    mode_t kind;         // what must still stand there
};

void PrintTo(const ThingCase &c, std::ostream *out)
{
    *out << c.name;
}

struct NameCase {
    const char *suffix;
    const char *role; // the file of SQLite's it stands in place of
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.suffix;
}

// Puts the thing at path; false with *skip when this system cannot make it here.
bool Make(Thing thing, const QString &path, bool *skip)
{
    const QByteArray native = QFile::encodeName(path);
    switch (thing) {
    case Thing::Pipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Thing::Device:
        // The system's null device, as a device node of its own (no link).
        if (::mknod(native.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
            return true;
        *skip = errno == EPERM;
        return false;
    case Thing::Socket: {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || size_t(native.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    case Thing::Folder: {
        // Not empty: the command said must remove it all the same.
        QFile inside(path + QStringLiteral("/kept"));
        return QDir().mkdir(path) && inside.open(QIODevice::WriteOnly) && inside.write("kept") == 4;
    }
    case Thing::LinkToZeros:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case Thing::LinkToAFile: {
        QFile target(path + QStringLiteral(".target"));
        return target.open(QIODevice::WriteOnly) && target.write("a journal of another store") > 0 &&
               ::symlink(QFile::encodeName(target.fileName()).constData(), native.constData()) == 0;
    }
    }
    return false;
}

QString Owner()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

// What an opening on a thread of its own did, given a few seconds: a pipe SQLite waits on is then opened for
// writing and closed, so that its wait ends and the row fails instead of hanging.
struct Opening {
    bool done = false;
    bool opened = false;
    QString error;
};

Opening OpenWithin(const QString &store, const QString &beside)
{
    std::promise<std::pair<bool, QString>> result;
    std::future<std::pair<bool, QString>> outcome = result.get_future();
    std::thread opener([&result, &store] {
        Db db;
        const bool opened = db.Open(store);
        result.set_value({opened, db.LastError()});
    });
    Opening opening;
    opening.done = outcome.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (outcome.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = ::open(QFile::encodeName(beside).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    opener.join();
    std::tie(opening.opened, opening.error) = outcome.get();
    return opening;
}

class ThingBesideAStore : public ::testing::TestWithParam<std::tuple<ThingCase, NameCase>>
{
};

TEST_P(ThingBesideAStore, KeepsTheStoreFromSQLiteAndSaysIt)
{
    const auto &[thing, name] = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("VQ3500.mdb"));
    const QString beside = store + QLatin1String(name.suffix);
    ASSERT_TRUE(modMain::CreateDatabaseFile(store));
    bool skip = false;
    if (!Make(thing.thing, beside, &skip) && skip)
        GTEST_SKIP() << "no device node can be made here";
    struct stat before {};
    ASSERT_EQ(::lstat(QFile::encodeName(beside).constData(), &before), 0);

    const Opening opening = OpenWithin(store, beside);
    EXPECT_TRUE(opening.done) << "the opening hung";
    EXPECT_FALSE(opening.opened);
    EXPECT_EQ(opening.error, store + QStringLiteral(": ") + QLatin1String(thing.said) + QStringLiteral(" stands at ") +
                                 beside + QStringLiteral(", the name of the database's ") + QLatin1String(name.role) +
                                 QStringLiteral(" (it belongs to ") + Owner() +
                                 QStringLiteral("): SQLite would open it as that file, and a named pipe or a device "
                                                "there would hold this program for good, so the database is not "
                                                "handed to SQLite while it stands there. Nothing was changed: "
                                                "remove it (") +
                                 QLatin1String(thing.removal) + QLatin1Char(' ') + beside + QStringLiteral(")."));
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(beside).constData(), &after), 0) << "it still stands there";
    EXPECT_EQ(after.st_mode & S_IFMT, thing.kind);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(
    Things, ThingBesideAStore,
    ::testing::Combine(
        ::testing::Values(ThingCase{"Pipe", Thing::Pipe, "a named pipe", "rm", S_IFIFO},
                          ThingCase{"DeviceNode", Thing::Device, "a device", "rm", S_IFCHR},
                          ThingCase{"Socket", Thing::Socket, "a socket", "rm", S_IFSOCK},
                          ThingCase{"FolderHoldingAFile", Thing::Folder, "a folder", "rm -r", S_IFDIR},
                          ThingCase{"LinkToZeros", Thing::LinkToZeros, "a symbolic link", "rm", S_IFLNK},
                          ThingCase{"LinkToAFile", Thing::LinkToAFile, "a symbolic link", "rm", S_IFLNK}),
        ::testing::Values(NameCase{"-journal", "rollback journal"}, NameCase{"-wal", "write-ahead log"},
                          NameCase{"-shm", "write-ahead log's shared-memory index"})),
    [](const ::testing::TestParamInfo<std::tuple<ThingCase, NameCase>> &info) {
        const QString suffix = QLatin1String(std::get<1>(info.param).suffix);
        return std::string(std::get<0>(info.param).name) + "At" +
               (suffix == QLatin1String("-journal") ? "Journal" : suffix == QLatin1String("-wal") ? "Wal" : "Shm");
    });

// A store reached through a link: SQLite opens its files beside the file the link leads to, and a pipe there
// is said, named where it stands.
TEST(ThingBesideALinkedStore, IsLookedForBesideTheFileTheLinkLeadsTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/VQ3500.mdb"));
    const QString link = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(real));
    ASSERT_TRUE(QFile::link(real, link));
    const QString pipe = real + QStringLiteral("-journal");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const Opening opening = OpenWithin(link, pipe);
    EXPECT_TRUE(opening.done) << "the opening hung";
    EXPECT_FALSE(opening.opened);
    EXPECT_TRUE(opening.error.startsWith(link + QStringLiteral(": a named pipe stands at ") + pipe +
                                         QStringLiteral(", the name of the database's rollback journal")))
        << opening.error.toStdString();
}

// Beside a missing or an empty store file, where the start would make the store: nothing is made, and the
// pipe is said as it is, not as a journal another store left.
struct MadeCase {
    const char *name;
    bool emptyFile; // else no store file at all
};

void PrintTo(const MadeCase &c, std::ostream *out)
{
    *out << c.name;
}

class PipeWhereAStoreWouldBeMade : public ::testing::TestWithParam<MadeCase>
{
};

TEST_P(PipeWhereAStoreWouldBeMade, MakesNoneAndSaysThePipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("VQ3500.mdb"));
    const QString pipe = store + QStringLiteral("-wal");
    if (GetParam().emptyFile) {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString why;
    if (GetParam().emptyFile)
        EXPECT_EQ(modMain::CreateDatabaseInEmptyFile(store, &why), DatabaseSchema::EmptyFileOutcome::JournalBeside);
    else
        EXPECT_FALSE(modMain::CreateDatabaseFile(store, &why));
    EXPECT_EQ(why, QStringLiteral("a named pipe stands at ") + pipe +
                       QStringLiteral(", the name of the database's write-ahead log (it belongs to ") + Owner() +
                       QStringLiteral("): SQLite would open it as that file, and a named pipe or a device there "
                                      "would hold this program for good, so the database is not handed to SQLite "
                                      "while it stands there. Nothing was changed: remove it (rm ") +
                       pipe + QStringLiteral(")."));
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_EQ(QFileInfo::exists(store), GetParam().emptyFile);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Stores, PipeWhereAStoreWouldBeMade,
                         ::testing::Values(MadeCase{"EmptyStoreFile", true}, MadeCase{"NoStoreFile", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The Japanese edition names which of SQLite's files the thing stands in place of within the sentence, the
// name of the file and the words around it run together.
struct JapaneseCase {
    const char *name;
    const char *suffix;
    const char *said; // ~P the name beside the store, ~O its owner
};

void PrintTo(const JapaneseCase &c, std::ostream *out)
{
    *out << c.name;
}

class ThingBesideAStoreInJapanese : public ::testing::TestWithParam<JapaneseCase>
{
};

TEST_P(ThingBesideAStoreInJapanese, IsSaidInOneRunOfWords)
{
    const JapaneseCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("VQ3500.mdb"));
    const QString pipe = store + QLatin1String(c.suffix);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const EditionScope edition{QLocale(QLocale::Japanese, QLocale::Japan)};

    EXPECT_EQ(
        BesideStore::Obstacle(store),
        QString::fromUtf8(c.said).replace(QStringLiteral("~P"), pipe).replace(QStringLiteral("~O"), Owner()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ThingBesideAStoreInJapanese,
    ::testing::Values(
        JapaneseCase{
            "Journal", "-journal",
            "データベースのロールバックジャーナルの名前 ~P に、ファイルではなく名前付きパイプ (所有者 ~O) "
            "があります。SQLite はこれをそのファイルとして開き、名前付きパイプやデバイスであればこのプロ"
            "グラムをいつまでも待たせるため、これがある間はデータベースを SQLite に渡しません。何も変更して"
            "いません。削除してください (rm ~P)。"},
        JapaneseCase{
            "Wal", "-wal",
            "データベースの先行書き込みログの名前 ~P に、ファイルではなく名前付きパイプ (所有者 ~O) があり"
            "ます。SQLite はこれをそのファイルとして開き、名前付きパイプやデバイスであればこのプログラムを"
            "いつまでも待たせるため、これがある間はデータベースを SQLite に渡しません。何も変更していませ"
            "ん。削除してください (rm ~P)。"},
        JapaneseCase{
            "Shm", "-shm",
            "データベースの先行書き込みログの共有メモリファイルの名前 ~P に、ファイルではなく名前付きパイプ "
            "(所有者 ~O) があります。SQLite はこれをそのファイルとして開き、名前付きパイプやデバイスであれ"
            "ばこのプログラムをいつまでも待たせるため、これがある間はデータベースを SQLite に渡しません。何"
            "も変更していません。削除してください (rm ~P)。"}),
    [](const ::testing::TestParamInfo<JapaneseCase> &info) { return std::string(info.param.name); });

} // namespace
