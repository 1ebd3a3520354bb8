// The memory read again: the blocks a download asked, in an order the caller gives (the reverse of the
// download's, so that a copy or a late block that shifted the blocks after it in one order shifts those
// before it in the other), each with every in-step check a download's block has. Held in memory only (the
// proof of a read, which the image file has no part in; the check before an erase, compared with an image), or
// held in memory and written into the image file as it stands.

#include "link/uclTnif.h"

#include "core/Messages.h"
#include "link/DumpMessages.h"
#include "link/LogClock.h"
#include "link/MemoryDump.h"
#include "link/SettingWrites.h"

namespace
{
// The progress window's line while the memory is read again, and the block it is at.
constexpr int ReadAgainProgress = 9940;
constexpr int ReadAgainBlockProgress = 9941;
} // namespace

void uclTnif::NoteBlockAsked(qint16 block)
{
    if (!m_blocksAsked.contains(block))
        m_blocksAsked.append(block);
}

bool uclTnif::GetBlockList(const QString &FilePath, const QList<qint16> &blocks)
{
    const HeldFileScope held{&m_serialLogFile};
    m_cancel = false;
    m_blockSize = MemoryDump::BlockSize;
    BlankReadImage();
    emit DumpProgress(modMain::LoadMessage(ReadAgainProgress));
    if (InfraredInUse())
        m_irda.setImagePath(FilePath);
    // The blocks go into the image as it stands: every block outside the list keeps its bytes.
    if (!OpenImage(FilePath, false))
        return EndDumpRange(false);
    setBinDumpPath(FilePath);
    const bool read = ReadListedBlocks(blocks);
    const bool closed = CloseImage();
    return EndDumpRange(read && closed);
}

bool uclTnif::ReadBlockListHeld(const QList<qint16> &blocks)
{
    const HeldFileScope held{&m_serialLogFile};
    m_cancel = false;
    m_blockSize = MemoryDump::BlockSize;
    emit DumpProgress(modMain::LoadMessage(ReadAgainProgress));
    // Nothing the line brings is written anywhere: the image file stays as it was.
    BlankReadImage();
    m_readingBack = true;
    const bool read = ReadListedBlocks(blocks);
    m_readingBack = false;
    return EndDumpRange(read);
}

uclTnif::ReadBack uclTnif::CompareBlockList(const QByteArray &image, const QList<qint16> &blocks,
                                            QList<qint16> *differing)
{
    if (!ReadBlockListHeld(blocks))
        return ReadBack::NotRead;
    const QByteArray &readBack = m_readImage;
    QList<qint16> differ;
    for (const qint16 block : blocks) {
        const qint64 at = qint64(block) * MemoryDump::BlockSize;
        if (image.mid(at, MemoryDump::BlockSize) != readBack.mid(at, MemoryDump::BlockSize))
            differ.append(block);
    }
    if (!differ.isEmpty())
        WriteSerialLog(QStringLiteral("<<< Read again, %1 of %2 blocks differ from the image, first %3 >>>")
                           .arg(differ.size())
                           .arg(blocks.size())
                           .arg(SettingWrites::Hex4(differ.front())));
    if (differing)
        *differing = differ;
    return differ.isEmpty() ? ReadBack::Agrees : ReadBack::Differs;
}

// The blocks in the order given; BlocksAsked() stays the download's. True when every block came in step
// and nothing was cancelled.
bool uclTnif::ReadListedBlocks(const QList<qint16> &blocks)
{
    const QList<qint16> downloadsBlocks = m_blocksAsked;
    LogWithDate(DumpMessages::Started);
    const DateValue started = DateValue::now();
    m_binaryRetry = false;
    // A read of its own, as a download's: no block of an earlier read is taken again, and only a lapse of
    // this read makes its last block wait for the quiet after it.
    BeginReadOfBlocks();
    bool read = !blocks.isEmpty();
    for (const qint16 block : blocks) {
        if (block < 0 || block >= MemoryDump::BlockCount || !ReadDumpBlock(block) || m_cancel) {
            read = false;
            break;
        }
        emit DumpProgress(modMain::LoadMessage(ReadAgainBlockProgress, SettingWrites::Hex4(block)));
    }
    read = read && m_status == LinkStatus::Done && !m_cancel && EndReadInStep();
    m_blocksAsked = downloadsBlocks;
    if (read)
        LogWithDate(DumpMessages::Finished, LogClock::ElapsedSince(started));
    return read;
}

void uclTnif::BlankReadImage()
{
    m_readImage = QByteArray(MemoryDump::ImageSize, '\xFF');
}

bool uclTnif::HoldReadBytes(qint64 offset, const QByteArray &bytes)
{
    if (bytes.isEmpty() || offset < 0 || offset + bytes.size() > m_readImage.size())
        return false;
    m_readImage.replace(offset, bytes.size(), bytes);
    return true;
}
