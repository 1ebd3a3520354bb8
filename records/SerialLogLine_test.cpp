/*
 * Checks that SetSerialLog appends each text as its own CR LF-ended line to SerialLog.log in the
 * work folder, and that it returns false when the work folder does not exist.
 */
#include "records/SerialLogLine.h"

#include "core/Globals.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SerialLogLine, AppendsBareLines)
{
    QTemporaryDir dir;
    const QString previous = Globals::WorkFolder;
    Globals::WorkFolder = dir.path();
    EXPECT_TRUE(SetSerialLog(QStringLiteral("<<< first >>>")));
    EXPECT_TRUE(SetSerialLog(QStringLiteral("second")));
    Globals::WorkFolder = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(SetSerialLog(QStringLiteral("lost")));
    // The shared work folder is put back before the ASSERT below, because an ASSERT failure
    // returns early and would otherwise leave the folder changed for later tests. The failed write
    // must not have added a line to the file.
    Globals::WorkFolder = previous;

    QFile file(dir.filePath(QStringLiteral("SerialLog.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<<< first >>>\r\nsecond\r\n"));
}
