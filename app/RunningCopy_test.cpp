/*
 * Checks that a held mark refuses a second copy, that the mark is free again once its holder is
 * destroyed, and that a mark left by a dead process is taken over.
 */
#include "app/RunningCopy.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(RunningCopy, SecondCopyIsRecognisedAndAStaleMarkIsTakenOver)
{
    QTemporaryDir dir;
    const QString mark = dir.filePath("VQ3500.run");
    {
        RunningCopy first;
        ASSERT_TRUE(first.TakeMark(mark));
        RunningCopy second;
        EXPECT_FALSE(second.TakeMark(mark));
    }
    // first and second have gone out of scope here, and the destroyed QLockFile released the mark.
    RunningCopy again;
    EXPECT_TRUE(again.TakeMark(mark));

    // A mark left by a process that no longer runs.
    const QString stale = dir.filePath("stale.run");
    QFile file(stale);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The hand-made mark carries this host's name, so QLockFile can check its holder on this
    // machine and find it gone.
    file.write("2147483000\nvq3500\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();
    RunningCopy afterCrash;
    EXPECT_TRUE(afterCrash.TakeMark(stale));
}

} // namespace
