#include "navigator/OrphanTrendFiles.h"

#include "core/Db.h"
#include "navigator/StoreFixture_test.h"

#include <QFile>

namespace
{

class OrphanTrendFilesTest : public StoreFixture
{
  protected:
    QString File(const QString &relative)
    {
        const QString path = Globals::DataFolder + "/" + relative;
        EXPECT_TRUE(StoreRows::WriteTrendFile(path, 3));
        return path;
    }
    QStringList Sweep(QString *error = nullptr)
    {
        Db db;
        EXPECT_TRUE(db.Open());
        return OrphanTrendFiles::Sweep(db, error);
    }
};

// A program stopped after a deletion's commit and before its file removal: the rows are gone, the
// files are not. The next start removes those files, and only those.
TEST_F(OrphanTrendFilesTest, FilesOfDeletedLogsGoAndEveryNamedFileStays)
{
    Log(1, "A", "S", "U", "05/10", "kept");
    Log(2, "A", "S", "U", "05/10", "alarm*1");
    Log(11, "A", "S", "U", "06/10", "snap"); // a kind without a trend file still names one
    const QString kept = File("10/05/kept.Dat");
    const QString alarm = File("10/05/alarm_1.Dat");
    const QString snap = File("10/06/snap.Dat");
    const qint32 gone = Log(1, "A", "S", "U", "05/10", "gone");
    const QString goneFile = File("10/05/gone.Dat");
    const QString otherMonth = File("11/01/older.Dat");
    ASSERT_TRUE(store.Execute(QStringLiteral("Delete From Log_Head Where SeqNo = ?"), {gone}));

    // Not of the data folder's layout: left alone.
    const QString notTrend = File("10/05/notes.txt");
    const QString otherCase = File("10/05/upper.DAT");
    const QString outside = File("extra/loose.Dat");
    const QString atTop = File("top.Dat");

    QString error;
    EXPECT_TRUE(Sweep(&error).isEmpty());
    EXPECT_EQ(error, "");
    EXPECT_FALSE(QFile::exists(goneFile));
    EXPECT_FALSE(QFile::exists(otherMonth));
    for (const QString &path : {kept, alarm, snap, notTrend, otherCase, outside, atTop})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST_F(OrphanTrendFilesTest, NothingGoesWhenTheStoredLogsCannotBeRead)
{
    Log(1, "A", "S", "U", "05/10", "kept");
    const QString kept = File("10/05/kept.Dat");
    const QString orphan = File("10/05/orphan.Dat");
    ASSERT_TRUE(store.Execute(QStringLiteral("Drop Table Log_Head")));
    QString error;
    EXPECT_TRUE(Sweep(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(orphan));
}

} // namespace
