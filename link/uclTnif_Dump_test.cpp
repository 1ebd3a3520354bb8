#include "link/uclTnif.h"

#include "core/FileSystemCalls.h"
#include "core/clsInstrument.h"
#include "testsupport/ConnectedLink.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/RecordingFileCalls.h"
#include "testsupport/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int Block = 512;

QByteArray blockRequest(int block)
{
    return "EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0');
}

// Random bytes in the given blocks (never a whole erased record), FF elsewhere.
QByteArray memoryWith(std::initializer_list<std::pair<int, int>> ranges, quint32 seed = 7)
{
    QByteArray memory(SimInstrument::MemorySize, char(0xFF));
    QRandomGenerator random(seed);
    for (auto [from, to] : ranges)
        for (int i = from * Block; i < (to + 1) * Block; ++i)
            memory[i] = char(random.bounded(0xFF)); // 0x00..0xFE
    return memory;
}

class MemoryDownload : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.connect());
        c.link.setPrompts(&prompts);
    }
    int logLines(const QString &start) const
    {
        int n = 0;
        for (const QString &line : c.serialLog().split(QStringLiteral("\r\n")))
            n += line.mid(9).startsWith(start) ? 1 : 0;
        return n;
    }
    // A failed range beeps through the prompts like every other refusal.
    ScriptedPrompts prompts;
    ConnectedLink c;
};
} // namespace

TEST_F(MemoryDownload, FullDumpCopiesEveryBlockIntoAFreshImage)
{
    c.sim.setMemory(memoryWith({{0, 1023}}));
    {
        QFile old(c.imagePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(SimInstrument::MemorySize, 0x00));
    }
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 0, 1023));
    EXPECT_EQ(c.image(), c.sim.memory());
    ASSERT_EQ(c.requests().size(), 1024);
    EXPECT_EQ(c.requests().first(), QByteArray("EP,R,0000"));
    EXPECT_EQ(c.requests().last(), QByteArray("EP,R,03FF"));
    EXPECT_EQ(c.link.Status(), LinkStatus::Done);
    EXPECT_FALSE(c.link.BinaryRetry());
    EXPECT_EQ(prompts.beeps, 0);
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Started.")), 1);
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Finished. ---(")), 1024);
}

TEST_F(MemoryDownload, PartialDumpKeepsTheRestOfAnExistingImage)
{
    c.sim.setMemory(memoryWith({{0, 1023}}));
    {
        QFile old(c.imagePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(SimInstrument::MemorySize, 0x00));
    }
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 5, 7));
    QByteArray expected(SimInstrument::MemorySize, 0x00);
    expected.replace(5 * Block, 3 * Block, c.sim.memory().mid(5 * Block, 3 * Block));
    EXPECT_EQ(c.image(), expected);

    // A missing image is created blank first; a reversed range still reads its first block.
    QFile::remove(c.imagePath());
    c.clearRequests();
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 9, 3));
    EXPECT_EQ(c.requests(), QList<QByteArray>({blockRequest(9)}));
    expected.fill(char(0xFF));
    expected.replace(9 * Block, Block, c.sim.memory().mid(9 * Block, Block));
    EXPECT_EQ(c.image(), expected);
}

TEST_F(MemoryDownload, FastDumpOfBlankMemoryRequestsThirtyFourBlocks)
{
    ASSERT_TRUE(c.link.GetFastBinDump(c.imagePath()));
    QList<QByteArray> expected;
    for (auto [from, to] :
         {std::pair{0, 0}, {64, 66},   {128, 128}, {152, 152}, {176, 176}, {200, 200}, {224, 224}, {248, 248},
          {272, 272},      {296, 296}, {320, 320}, {344, 344}, {511, 511}, {384, 386}, {639, 639}, {512, 514},
          {640, 640},      {704, 706}, {768, 768}, {832, 834}, {896, 896}, {960, 962}})
        for (int b = from; b <= to; ++b)
            expected << blockRequest(b);
    EXPECT_EQ(c.requests(), expected);
    EXPECT_EQ(c.image(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Finished. ---(")), 1);
}

TEST_F(MemoryDownload, FastDumpImageEqualsTheMemoryWhereDataLies)
{
    QByteArray memory = memoryWith({{0, 9}, {200, 210}, {384, 390}, {512, 639}, {704, 706}});
    memory.replace(896 * Block, 256, QByteArray(256, 0x11)); // history: one half of its first block
    c.sim.setMemory(memory);
    ASSERT_TRUE(c.link.GetFastBinDump(c.imagePath()));
    EXPECT_EQ(c.image(), memory);
    EXPECT_LT(c.requests().size(), 250);
    EXPECT_TRUE(c.requests().contains(blockRequest(638))) << "a wrapped ring is read whole";
}

TEST_F(MemoryDownload, BlockTimeOutAsksForARetry)
{
    c.sim.injectFault(SimInstrument::Fault::WithheldBlock, blockRequest(65));
    EXPECT_FALSE(c.link.GetFastBinDump(c.imagePath()));
    EXPECT_TRUE(c.link.BinaryRetry());
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(c.requests().last(), blockRequest(65)) << "the download ends at the lost block";
    EXPECT_TRUE(c.serialLog().contains(QStringLiteral("= timeout =")));
    EXPECT_EQ(prompts.beeps, 2) << "one for the range, one for the download";
}

TEST_F(MemoryDownload, RangeThatFailsMakesTheFastDumpFail)
{
    c.sim.setMemory(memoryWith({{0, 9}}));
    c.sim.injectFault(SimInstrument::Fault::LineError, blockRequest(5), 1, LineError::Framing);
    EXPECT_FALSE(c.link.GetFastBinDump(c.imagePath()));
    EXPECT_FALSE(c.link.BinaryRetry());
    EXPECT_EQ(c.requests().last(), blockRequest(962)) << "the other areas are still read";
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(prompts.beeps, 2) << "one for the failed range, one for the download";
}

TEST_F(MemoryDownload, CancelEndsCleanlyAndTheLinkGoesOn)
{
    c.sim.setMemory(memoryWith({{0, 1023}}));
    QObject::connect(&c.sim, &SimInstrument::requestReceived, &c.sim, [&](const QByteArray &request) {
        if (request == blockRequest(40))
            c.link.setCancel(true);
    });
    EXPECT_FALSE(c.link.GetBinDump(c.imagePath(), 0, 1023));
    EXPECT_FALSE(c.link.BinaryRetry());
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(c.requests().last(), blockRequest(40));
    EXPECT_EQ(c.image().mid(40 * Block, Block), QByteArray(Block, char(0xFF)))
        << "the cancelled block is dropped";
    EXPECT_EQ(c.image().left(40 * Block), c.sim.memory().left(40 * Block));

    // The block that was on its way does not disturb the next exchange.
    clsInstrument record;
    c.clearRequests();
    EXPECT_TRUE(c.link.GetInstPart("IN,R,", &record));
    EXPECT_EQ(c.requests(), QList<QByteArray>({"IN,R,"}));
    EXPECT_EQ(record.SerialNo(), c.sim.serialNo);
}

TEST_F(MemoryDownload, ReadBinDumpHandsTheImageOnAndLogs)
{
    QString seen;
    EXPECT_TRUE(c.link.ReadBinDump(c.imagePath(), [&](const QString &path) {
        seen = path;
        return false;
    }));
    EXPECT_EQ(seen, c.imagePath());
    EXPECT_TRUE(c.link.ReadBinDump(c.imagePath(), {}));
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Started.")), 2);
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Finished. ---(")), 2);
}

namespace
{
// The serial log's line of an image the download could not write.
QString NotWrittenLine(const QString &path, const char *reason)
{
    return QStringLiteral("<<< Image file cannot be written: %1 (%2) >>>")
        .arg(path, QString::fromUtf8(reason));
}

// What stands at the image's path before a download, and how the download takes it: as every save
// takes a file (a link of this account followed, one of another account refused by name, a folder or
// a file the user may not write refused with the system's reason), nothing written where it is refused.
enum class Place { OtherAccountsLink, OwnLink, Folder, ReadOnlyFile };

struct PlaceCase {
    const char *name;
    Place place;
    bool wholeMemory;   // GetBinDump of every block, else the used areas (GetFastBinDump)
    const char *reason; // nullptr: the download goes through
};

void PrintTo(const PlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImagePlace : public MemoryDownload, public ::testing::WithParamInterface<PlaceCase>
{
  protected:
    QString TargetPath() const { return QDir(c.folder.path()).filePath(QStringLiteral("shared/Theirs.DAT")); }
    // The calls of the download: the link at the image's path made by another account, where asked.
    FileSystemCalls::Table Calls() const
    {
        const FileSystemCalls::Table t = FileSystemCalls::System();
        return GetParam().place == Place::OtherAccountsLink ? AsMadeByAnotherAccount(t, c.imagePath()) : t;
    }
    bool Download()
    {
        return GetParam().wholeMemory ? c.link.GetBinDump(c.imagePath(), 0, 1023)
                                      : c.link.GetFastBinDump(c.imagePath());
    }
};

TEST_P(ImagePlace, IsTakenAsEverySaveTakesAFile)
{
    const PlaceCase &p = GetParam();
    const QByteArray theirs(1000, 't');
    ASSERT_TRUE(QDir(c.folder.path()).mkdir(QStringLiteral("shared")));
    {
        QFile target(TargetPath());
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(theirs);
    }
    if (p.place == Place::OtherAccountsLink || p.place == Place::OwnLink)
        ASSERT_TRUE(QFile::link(TargetPath(), c.imagePath()));
    else if (p.place == Place::Folder)
        ASSERT_TRUE(QDir(c.folder.path()).mkdir(QStringLiteral("VQ3500.DAT")));
    else
        ASSERT_TRUE(QFile::copy(TargetPath(), c.imagePath()));
    c.sim.setMemory(memoryWith({{0, 9}}));

    bool downloaded = false;
    {
        FileSystemCalls::Override calls(Calls());
        // MayWrite stands for the file made read-only (file modes do not bind root).
        std::unique_ptr<FailingFileCalls> readOnly;
        if (p.place == Place::ReadOnlyFile)
            readOnly = std::make_unique<FailingFileCalls>(FailingFileCalls::Call::MayWrite, EACCES);
        downloaded = Download();
    }

    if (!p.reason) {
        EXPECT_TRUE(downloaded);
        EXPECT_TRUE(QFileInfo(c.imagePath()).isSymLink()) << "the link stays a link";
        QFile target(TargetPath());
        ASSERT_TRUE(target.open(QIODevice::ReadOnly));
        EXPECT_EQ(target.readAll(), c.sim.memory()) << "the file it leads to holds the image";
        EXPECT_FALSE(c.link.ImageWriteFailed());
        return;
    }
    // The read goes on in memory, where the download takes its bytes from; the file is said with its reason.
    EXPECT_TRUE(downloaded);
    EXPECT_TRUE(c.link.ImageWriteFailed());
    EXPECT_EQ(c.link.ImageWriteReason(), QString::fromUtf8(p.reason));
    EXPECT_EQ(logLines(NotWrittenLine(c.imagePath(), p.reason)), 1);
    EXPECT_TRUE(c.link.ReadImage().mid(0, Block) == c.sim.memory().mid(0, Block)) << "the blocks held in memory";
    QFile target(TargetPath());
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), theirs) << "nothing written where the path leads";
    EXPECT_EQ(QDir(QFileInfo(TargetPath()).path()).entryList(QDir::Files | QDir::System),
              QStringList{QStringLiteral("Theirs.DAT")});
}

INSTANTIATE_TEST_SUITE_P(
    Places, ImagePlace,
    ::testing::Values(PlaceCase{"OtherAccountsLinkUsedAreas", Place::OtherAccountsLink, false,
                                "it is a link another account made, so it was not followed"},
                      PlaceCase{"OtherAccountsLinkWholeMemory", Place::OtherAccountsLink, true,
                                "it is a link another account made, so it was not followed"},
                      PlaceCase{"OwnLinkUsedAreas", Place::OwnLink, false, nullptr},
                      PlaceCase{"FolderUsedAreas", Place::Folder, false, "Is a directory"},
                      PlaceCase{"FolderWholeMemory", Place::Folder, true, "Is a directory"},
                      PlaceCase{"ReadOnlyFileWholeMemory", Place::ReadOnlyFile, true, "Permission denied"}),
    [](const ::testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.name); });

// A write that fails once the image is made (a full disk mid-image, the sync at its end) is said once with the
// file and the system's reason; the read goes on in memory, writing nothing more into the file.
struct WriteFaultCase {
    const char *name;
    bool atTheEnd; // the sync at the close, else a block's write
    const char *reason;
};

void PrintTo(const WriteFaultCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImageWriteFault : public MemoryDownload, public ::testing::WithParamInterface<WriteFaultCase>
{
};

TEST_P(ImageWriteFault, IsSaidWithTheFileAndTheReasonAndTheReadHeld)
{
    const WriteFaultCase &p = GetParam();
    c.sim.setMemory(memoryWith({{0, 9}}));
    bool downloaded = true;
    {
        // The blank image is written whole; then 700 bytes of blocks fit, or every block and not its sync.
        std::unique_ptr<FailingFileCalls> full;
        std::unique_ptr<RecordingFileCalls> recorded;
        if (p.atTheEnd) {
            recorded = std::make_unique<RecordingFileCalls>();
            recorded->FailWhen(
                [syncs = 0](const RecordingFileCalls::Call &call) mutable {
                    return call.name == QLatin1String("fdatasync") && ++syncs == 2;
                },
                EIO);
        } else {
            full = std::make_unique<FailingFileCalls>(FailingFileCalls::Call::Write, ENOSPC,
                                                      SimInstrument::MemorySize + 700);
        }
        downloaded = c.link.GetFastBinDump(c.imagePath());
    }
    EXPECT_TRUE(downloaded);
    EXPECT_TRUE(c.link.ImageWriteFailed());
    EXPECT_EQ(c.link.ImageWriteReason(), QString::fromUtf8(p.reason));
    EXPECT_EQ(logLines(NotWrittenLine(c.imagePath(), p.reason)), 1);
    EXPECT_TRUE(c.link.ReadImage().mid(0, Block) == c.sim.memory().mid(0, Block)) << "the blocks held in memory";
    if (!p.atTheEnd) {
        EXPECT_EQ(c.image().mid(Block, 188), c.sim.memory().mid(Block, 188)) << "what fitted is there";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImageWriteFault,
    ::testing::Values(WriteFaultCase{"FullDiskMidImage", false, "No space left on device"},
                      WriteFaultCase{"SyncAtTheEnd", true, "Input/output error"}),
    [](const ::testing::TestParamInfo<WriteFaultCase> &info) { return std::string(info.param.name); });
} // namespace
