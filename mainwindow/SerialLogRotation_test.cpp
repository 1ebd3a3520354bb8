/*
 * Tests rotation and start-up deletion on temporary folders. Each case writes some generations
 * with Write, runs one function, then compares ReadLogs with the expected map, so both the file
 * names and their contents must match.
 */
#include "mainwindow/SerialLogRotation.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Generation -> content; each file holds a text naming where it came from.
using Logs = QMap<int, QByteArray>;

void Write(const QString &folder, const Logs &logs)
{
    for (auto it = logs.begin(); it != logs.end(); ++it) {
        QFile f(SerialLogPath(folder, it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}

Logs ReadLogs(const QString &folder)
{
    Logs out;
    // Reads up to generation 10, so a copy pushed past 9 would show up as an extra entry and fail
    // the comparison.
    for (int n = 0; n <= 10; ++n) {
        QFile f(SerialLogPath(folder, n));
        if (f.open(QIODevice::ReadOnly))
            out.insert(n, f.readAll());
    }
    return out;
}

TEST(SerialLogRotation, MovesEachLogOneUpAndKeepsGaps)
{
    struct Case {
        const char *what;
        Logs before;
        Logs after;
    };
    // In "8 replaces 9" the old ninth copy is lost. In "9 without 8 stays" the loop finds no 8, so
    // nothing is moved onto 9 and it keeps its content.
    const Case cases[] = {
        {"current, 1 and 3", {{0, "cur"}, {1, "one"}, {3, "three"}}, {{1, "cur"}, {2, "one"}, {4, "three"}}},
        {"8 replaces 9", {{8, "eight"}, {9, "nine"}}, {{9, "eight"}}},
        {"9 without 8 stays", {{9, "nine"}, {0, "cur"}}, {{9, "nine"}, {1, "cur"}}},
        {"nothing", {}, {}},
        {"only current", {{0, "cur"}}, {{1, "cur"}}},
        {"full set",
         {{0, "c"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"}},
         {{1, "c"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}}},
    };
    for (const Case &c : cases) {
        // A fresh folder per case keeps the files of one case out of the next.
        QTemporaryDir dir;
        Write(dir.path(), c.before);
        EXPECT_TRUE(RotateSerialLogs(dir.path())) << c.what;
        EXPECT_EQ(ReadLogs(dir.path()), c.after) << c.what;
    }
}

TEST(SerialLogRotation, AFileThatCannotBeReplacedEndsTheRotation)
{
    QTemporaryDir dir;
    Write(dir.path(), {{0, "cur"}, {7, "seven"}, {8, "eight"}});
    // A non-empty folder in the place of the ninth copy cannot be deleted.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("SerialLog9.log/inner")));
    // The very first step, 8 onto 9, fails on the folder. So nothing moves: 0, 7 and 8 keep their
    // names because the loop returns before reaching them.
    EXPECT_FALSE(RotateSerialLogs(dir.path()));
    EXPECT_EQ(ReadLogs(dir.path()), (Logs{{0, "cur"}, {7, "seven"}, {8, "eight"}}));
}

TEST(SerialLogRotation, CurrentLogIsDeletedAtStart)
{
    QTemporaryDir dir;
    EXPECT_TRUE(DeleteCurrentSerialLog(dir.path())); // nothing to delete
    Write(dir.path(), {{0, "cur"}, {1, "one"}});
    EXPECT_TRUE(DeleteCurrentSerialLog(dir.path()));
    EXPECT_EQ(ReadLogs(dir.path()), (Logs{{1, "one"}}));

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("SerialLog.log/inner")));
    EXPECT_FALSE(DeleteCurrentSerialLog(dir.path())); // gives up at once instead of waiting
}

} // namespace
