// Why a store may only be read is said with what to do: the header's write version SQLite opens to be read
// only, or the file or its folder this account may not write. A file too short to hold a page is said as what
// it is, not in SQLite's words of a table it lacks.

#include "core/DatabaseSchema.h"
#include "core/Db.h"

#include "testsupport/RefusedAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

bool ChangedByte(const QString &path, qint64 at, char value)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(at) && file.write(&value, 1) == 1;
}

struct OnlyReadCase {
    const char *name;
    // Makes the store at the path one this account may only read, for the lifetime of what it gives.
    std::function<std::shared_ptr<void>(const QString &store)> arrange;
    const char *reason; // %1 the store's folder
};

void PrintTo(const OnlyReadCase &c, std::ostream *out)
{
    *out << c.name;
}

class StoreOnlyRead : public ::testing::TestWithParam<OnlyReadCase>
{
};

TEST_P(StoreOnlyRead, IsSaidWithWhyAndWhatToDo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(store));
    const std::shared_ptr<void> held = GetParam().arrange(store);
    EXPECT_EQ(DatabaseSchema::OnlyReadReason(store),
              QString::fromUtf8(GetParam().reason).replace(QStringLiteral("%1"), dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreOnlyRead,
    ::testing::Values(
        OnlyReadCase{"WriteVersion3",
                     [](const QString &store) {
                         EXPECT_TRUE(ChangedByte(store, 18, 3));
                         return std::shared_ptr<void>();
                     },
                     "its header gives the write version 3, which the SQLite of this program does not write (it "
                     "writes versions 1 and 2), so SQLite opens it to be read only. Put back a copy of the database "
                     "you trust that this program wrote, or have the program that wrote it save it in version 1 or "
                     "2."},
        OnlyReadCase{"FileOnlyToBeRead",
                     [](const QString &store) {
                         return std::make_shared<RefusedAccess>(RefusedAccess::Kind::ReadOnly, store);
                     },
                     "this account may not write the file (Permission denied). Let this account write it, or start "
                     "this program from the account that owns it."},
        OnlyReadCase{"FolderNotToBeChanged",
                     [](const QString &store) {
                         return std::make_shared<RefusedAccess>(RefusedAccess::Kind::Unchanged,
                                                                QFileInfo(store).absolutePath());
                     },
                     "this account may not write its folder %1 (Permission denied), where SQLite makes the "
                     "database's journal at every change. Let this account write that folder."},
        // A store in write-ahead-log mode has the write version 2, which SQLite writes.
        OnlyReadCase{"WriteVersion2",
                     [](const QString &store) {
                         EXPECT_TRUE(ChangedByte(store, 18, 2));
                         EXPECT_TRUE(ChangedByte(store, 19, 2));
                         return std::shared_ptr<void>();
                     },
                     ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A file of one byte: SQLite reads it as a database without tables; the start's check and every statement on
// it say what the file is and what to do, and leave it as it is.
TEST(StoreFileTooShort, IsSaidAsWhatItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath(QStringLiteral("VQ3500.mdb"));
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("\n", 1), 1);
    }
    const QString said = QStringLiteral(
        "the file is too short to be a database (it holds 1 of the 512 bytes of the smallest page a database "
        "holds), so it holds no logs, though SQLite reads it as a database without tables. It was left as it is: "
        "put back a copy of the database you trust, or move the file away to have a new, empty database made at "
        "the next start.");
    QString reason;
    EXPECT_FALSE(DatabaseSchema::CheckDatabaseFile(store, &reason));
    EXPECT_EQ(reason, said);
    Db db;
    ASSERT_TRUE(db.Open(store)) << db.LastError().toStdString();
    EXPECT_FALSE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo) Values (?)"), {1}));
    EXPECT_EQ(db.LastError(), store + QStringLiteral(": ") + said);
    db.Close();
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"VQ3500.mdb"});
}

} // namespace
