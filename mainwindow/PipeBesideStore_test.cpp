// A named pipe at the name of the store's journal, write-ahead log or its index, beside a good store: the start
// does not hand the store to SQLite, which would wait on the pipe for good; it says what stands there, whose it
// is and how to remove it, and a download says the same. The pipe stays.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"

#include "core/DatabaseSchema.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace SequenceTest;

namespace
{

// Opens the pipe for writing and closes it again every few seconds while it lives, so that a reader that waits
// on it (SQLite, were the store handed to it) is let go and the row fails instead of hanging.
class PipeReleaser
{
  public:
    explicit PipeReleaser(QByteArray pipe) : m_pipe(std::move(pipe)), m_thread([this] { Run(); }) {}
    ~PipeReleaser()
    {
        m_done = true;
        m_thread.join();
    }
    PipeReleaser(const PipeReleaser &) = delete;
    PipeReleaser &operator=(const PipeReleaser &) = delete;

  private:
    void Run()
    {
        for (int waited = 0; !m_done; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (waited % 100 != 99)
                continue;
            const int writer = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
    }
    QByteArray m_pipe;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

QString Owner()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

class PipeBesideStore : public ::testing::TestWithParam<const char *>
{
};

TEST_P(PipeBesideStore, IsSaidAndTheStoreNotOpened)
{
    const QString suffix = QLatin1String(GetParam());
    std::unique_ptr<PipeReleaser> releaser;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        const QString store = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
        ASSERT_TRUE(modMain::CreateDatabaseFile(store));
        ASSERT_EQ(::mkfifo(QFile::encodeName(store + suffix).constData(), 0600), 0);
        releaser = std::make_unique<PipeReleaser>(QFile::encodeName(store + suffix));
    });
    ASSERT_TRUE(r.started);
    const QString store = QDir(r.dir.path()).filePath(QStringLiteral("VQ3500.mdb"));
    const QString pipe = store + suffix;
    const QString role = suffix == QLatin1String("-journal") ? QStringLiteral("rollback journal")
                         : suffix == QLatin1String("-wal")   ? QStringLiteral("write-ahead log")
                                                             : QStringLiteral("write-ahead log's shared-memory index");
    const QString reason = "a named pipe stands at " + pipe + ", the name of the database's " + role +
                           " (it belongs to " + Owner() +
                           "): SQLite would open it as that file, and a named pipe or a device there would hold this "
                           "program for good, so the database is not handed to SQLite while it stands there. Nothing "
                           "was changed: remove it (rm " + pipe + ").";
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList({"The database cannot be opened: " + store + "\r\n" + reason +
                                                 "\r\nDownloaded data cannot be stored until it can be opened."}));

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectRedLine(r, "3 of the 3 logs read were not stored: " + store + ": " + reason);
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe stays";
}

INSTANTIATE_TEST_SUITE_P(Names, PipeBesideStore, ::testing::Values("-journal", "-wal", "-shm"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             const std::string suffix = info.param;
                             return suffix == "-journal" ? std::string("Journal")
                                    : suffix == "-wal"   ? std::string("WriteAheadLog")
                                                         : std::string("SharedMemoryIndex");
                         });

} // namespace
