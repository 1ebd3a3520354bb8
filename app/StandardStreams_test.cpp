#include "app/StandardStreams.h"

#include "testsupport/StandardErrorClosed.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A file the program opens with QFile (the serial log does) after a start with standard error closed:
// a warning printed while it is open stays out of it.
TEST(StandardStreams, AFileOpenedAfterAStartWithoutStandardErrorKeepsWarningsOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("SerialLog.log"));
    QByteArray written;
    {
        StandardErrorClosed closed;
        ASSERT_TRUE(closed.Closed());
        EXPECT_TRUE(KeepStandardStreamsOpen());
        struct stat standardError = {};
        ASSERT_EQ(::fstat(2, &standardError), 0);
        EXPECT_TRUE(S_ISCHR(standardError.st_mode)); // /dev/null
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        EXPECT_GT(log.handle(), 2);
        log.write("10:00:00 W : RC,R,\r\n");
        log.flush();
        StandardErrorClosed::Warn();
        log.close();
    }
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("10:00:00 W : RC,R,\r\n"));
}

TEST(StandardStreams, OpenStreamsAreLeftAsTheyAre)
{
    struct stat before = {};
    ASSERT_EQ(::fstat(1, &before), 0);
    EXPECT_TRUE(KeepStandardStreamsOpen());
    struct stat after = {};
    ASSERT_EQ(::fstat(1, &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_dev, after.st_dev);
}

} // namespace
