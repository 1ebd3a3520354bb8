// Memory image download: the logger memory, 512 bytes per "EP,R," request, held in memory and written into
// the image file.
// The bytes of a block are stored by the reception while Status is 9; these operations only send the
// requests, wait, and decide which blocks to read.

#include "link/uclTnif.h"

#include "core/DateValue.h"
#include "core/Messages.h"
#include "core/modBinaryDump.h"
#include "link/DumpMessages.h"
#include "link/LogClock.h"
#include "link/MemoryDump.h"
#include "link/ProvenRead.h"
#include "link/SettingWrites.h"
#include "widgets/UserPrompts.h"

#include <QFile>
#include <QList>
#include <QStringList>

namespace
{
// Protocol ticks a cancelled block is given to arrive; a block takes a few milliseconds on the line.
constexpr int CancelSettleTicks = 2;
// The reason given when a block could not be stored without a reason of the system's.
constexpr int UnexpectedError = 9825;

QByteArray blockRequest(qint16 block)
{
    return QByteArrayLiteral("EP,R,") + SettingWrites::Hex4(block).toLatin1();
}
} // namespace

// One block: request it, wait until it is in, the link failed or the user cancelled. A block not had
// in step is erased again and asked once more, up to the retry count; then the download fails as
// after a block time-out. False when the range must end here.
bool uclTnif::ReadDumpBlock(qint16 block)
{
    NoteBlockAsked(block);
    if (!m_read.order.contains(block))
        m_read.order.append(block);
    BlockOutcome outcome = RequestBlock(block);
    for (int again = 0; outcome == BlockOutcome::OutOfStep; ++again) {
        BlankBlock(block);
        if (again >= m_retry) {
            FailOutOfStep();
            break;
        }
        WriteSerialLog(QStringLiteral("<<< Block %1 not had in step: asked again >>>").arg(SettingWrites::Hex4(block)));
        outcome = RequestBlock(block);
    }
    if (outcome == BlockOutcome::Stored)
        outcome = SettleBlock(block);
    m_read.lapsesWhenTaken = m_lapses;
    emit DumpProgress(QStringLiteral("Get FLASH Image ") + SettingWrites::Hex4(block));
    return outcome == BlockOutcome::Stored;
}

// A block asked on a line that was out of step counts only when nothing follows it: an answer that stood
// before it would have pushed part of it past the block's end. So does a block that holds the bytes of the
// answer right before it: a copy of that answer (an adapter sending a packet again) fills the wait exactly
// and the block's own answer follows it, which the quiet after it shows at this block, not blocks later.
// Erased neighbours hold equal bytes too, often many in a row: only the first of such a run waits, and the
// first block after it, and briefly: a copy's own answer comes right behind it, so the slowest block's time
// and two milliseconds show it (about 10 ms at 921,600 baud), not the short quiet a lapse buys. A copy
// inside the run holds the run's own bytes, and so does every block the shift it brings fills until the run
// ends; the block after the run then holds the run's bytes too, and the next
// one the bytes that block should hold, different, with the owed answer behind it: the quiet after it shows
// the lapse there, and the block before it is asked again with its neighbours.
uclTnif::BlockOutcome uclTnif::RequestBlock(qint16 block)
{
    if (!Connected()) {
        m_status = LinkStatus::Failed;
        return BlockOutcome::Ended;
    }
    const bool outOfStep = m_outOfStep;
    // Only a block's lapse can stand before a request of the read after its first.
    if (!BeginRequest(m_read.requests.isEmpty() ? 0 : BlockQuietTicks()))
        return BlockOutcome::Ended;
    // What came before the read's first request (an earlier exchange's late answer, the rest of a block a
    // cancel dropped) is behind the quiet that request waited for: no lapse of this read.
    if (!m_read.lapsesWhenAsked)
        m_read.lapsesWhenAsked = m_lapses;
    PrepareBlock(block);
    // The wait state is set before the request goes out, so a request the port refuses ends the
    // range at once instead of waiting for the block time-out.
    m_status = LinkStatus::BlockWait;
    const qint64 heardWithTheBlock = m_bytesHeard + m_blockSize;
    m_read.requests.append(block);
    m_blockAskedAtMs = m_protocolTimer->elapsedMs();
    m_read.lapsesAsked.append(m_lapses);
    m_read.answers.append(QByteArray());
    DataSend(BuildFrame(blockRequest(block), EOT), true);
    WaitWhile([this] { return m_status == LinkStatus::BlockWait && !m_cancel; });
    if (m_cancel && m_status == LinkStatus::BlockWait)
        DropBlockInFlight();
    if (m_status != LinkStatus::Done || m_cancel)
        return BlockOutcome::Ended;
    m_slowestBlockTicks = qMax(m_slowestBlockTicks, m_ticksSinceRequest);
    m_slowestBlockMs = qMax(m_slowestBlockMs, m_protocolTimer->elapsedMs() - m_blockAskedAtMs);
    Carried(block, m_readImage.mid(qint64(block) * MemoryDump::BlockSize, MemoryDump::BlockSize));
    // Bytes past the block, in its last piece or after it, mean something stood before it.
    const bool extra = m_bytesHeard > heardWithTheBlock;
    const bool repeated = RepeatsAnswerBefore(block);
    const bool runEdge = repeated != m_read.inEqualRun;
    m_read.inEqualRun = repeated;
    m_read.lastAnswer = m_readImage.mid(qint64(block) * MemoryDump::BlockSize, MemoryDump::BlockSize);
    // A lapse buys the short quiet; a run's edge on a healthy line only the brief one a copy's own answer needs.
    const bool lapse = extra || outOfStep;
    const bool inStep = lapse ? StaysQuietAfterBlock(heardWithTheBlock)
                              : (!runEdge || StaysQuietBriefly(heardWithTheBlock));
    if (extra || !inStep) {
        if (runEdge && !extra)
            WriteSerialLog(QStringLiteral("<<< An answer followed block %1, %2 >>>")
                               .arg(SettingWrites::Hex4(block),
                                    repeated ? QStringLiteral("which held the answer before it")
                                             : QStringLiteral("the first after blocks alike")));
        // The line was seen quiet (or will be waited for): what comes next has nothing before it to repeat.
        m_read.lastAnswer.clear();
        m_read.inEqualRun = false;
        return m_cancel ? BlockOutcome::Ended : BlockOutcome::OutOfStep;
    }
    return m_status == LinkStatus::Done ? BlockOutcome::Stored : BlockOutcome::Ended;
}

// A cancelled block may still be on its way: its bytes are received and dropped (Cancel is set)
// before the link is used again, so they cannot run into the next reply. Status 8 keeps the
// block time-out from counting this wait as a lost block. The line goes quiet before the next request,
// but a cancel is no lapse: the block was asked in step, only nobody takes it (and the read ends).
void uclTnif::DropBlockInFlight()
{
    m_status = LinkStatus::Cancelled;
    m_outOfStep = true;
    if (!m_protocolTimer->isActive())
        return;
    int ticks = 0;
    const auto counting = connect(m_protocolTimer, &TickSource::tick, this, [&ticks] { ++ticks; });
    WaitWhile([&ticks] { return ticks < CancelSettleTicks; });
    disconnect(counting);
}

// Blocks are asked one after another as soon as each is in, so a copy of an earlier block (or a late
// answer) that fills a block's wait shows only at the next block: as bytes before its request, before it or
// after it. That block is then taken in step, but the lapse was found one block late: the suspect, taken
// before it, is asked again in step, with the blocks around it that ProvenRead::RetakePass names so that the
// read still counts for the proof. A suspect among the read's first blocks has too few blocks before it: it is
// asked again with them once block RetakeLeadIn is in.
uclTnif::BlockOutcome uclTnif::SettleBlock(qint16 block)
{
    const bool lapse = LapseSinceTaken() && m_read.takenLast >= 0;
    if (!lapse && !m_read.firstSuspect) {
        m_read.takenLast = block;
        return BlockOutcome::Stored;
    }
    const QList<qint16> pass = ProvenRead::RetakePass(m_read.order, m_read.order.indexOf(block));
    if (!pass.isEmpty()) {
        m_read.firstSuspect = false;
        return RetakeAfterLapse(pass);
    }
    if (lapse) {
        WriteSerialLog(QStringLiteral("<<< The line was out of step after block %1, among the read's first, was "
                                      "taken: asked again with them once the block %2 of the read is in >>>")
                           .arg(SettingWrites::Hex4(m_read.takenLast))
                           .arg(ProvenRead::RetakeLeadIn + 1));
        BlankBlock(m_read.takenLast);
        m_read.lapsesWhenTaken = m_lapses;
    }
    m_read.firstSuspect = true;
    m_read.takenLast = block;
    return BlockOutcome::Stored;
}

// A lapse during a pass may have put a copy into any block of it, or into the block asked right before it:
// the whole pass is asked again, at most Retry passes more; then the read fails as out of step. Its requests
// are ProvenRead::RetakeRequests.
uclTnif::BlockOutcome uclTnif::RetakeAfterLapse(QList<qint16> pass, qint16 takenSince)
{
    for (int tries = 0;; ++tries) {
        if (tries > m_retry) {
            for (const qint16 b : pass)
                BlankBlock(b);
            FailOutOfStep();
            return BlockOutcome::Ended;
        }
        QStringList named;
        for (const qint16 b : pass)
            named.append(SettingWrites::Hex4(b));
        WriteSerialLog(QStringLiteral("<<< The line was out of step after block %1 was taken: %2 asked again >>>")
                           .arg(SettingWrites::Hex4(m_read.takenLast), named.join(QLatin1Char(' '))));
        m_read.lapsesWhenTaken = m_lapses;
        for (const qint16 b : pass)
            BlankBlock(b);
        const QList<qint16> asked = ProvenRead::RetakeRequests(pass, m_read.requests, m_read.order);
        BlockOutcome outcome = BlockOutcome::Stored;
        for (const qint16 b : asked) {
            outcome = RequestBlockInStep(b);
            if (outcome != BlockOutcome::Stored)
                break;
        }
        if (outcome == BlockOutcome::Ended)
            return outcome;
        if (outcome == BlockOutcome::Stored && !LapseSinceTaken()) {
            m_read.takenLast = pass.back();
            return outcome;
        }
        if (takenSince >= 0 && pass.size() == 1)
            pass.append(takenSince);
    }
}

// The lapse was settled by the quiet that found it: the blocks asked again go out one after another, each
// kept only through the checks every block has (nothing past it, not the answer before it again), so a
// mended lapse costs its blocks and that one quiet.
uclTnif::BlockOutcome uclTnif::RequestBlockInStep(qint16 block)
{
    return RequestBlock(block);
}

// On a read that found no lapse, a copy that filled the last block's wait leaves no sign either way: the
// read again in the other order shows it, and the quiet would only cost every read its time.
// The last block asked again alone keeps the read's order: its request right after its own is passed over.
// A suspect among the first blocks still waiting (a read of fewer blocks than a retake needs) is asked again with
// the whole read: where that cannot keep the order, the proof asks its blocks alone.
bool uclTnif::EndReadInStep()
{
    // A read that ends in a run of blocks alike has no block after the run to show a copy inside it: the
    // quiet after its last block does.
    if (m_read.takenLast < 0 || (!LapseInRead() && !m_read.inEqualRun))
        return true;
    if (m_read.firstSuspect) {
        m_read.firstSuspect = false;
        return RetakeAfterLapse(m_read.order) == BlockOutcome::Stored;
    }
    const bool quiet = LapseInRead() ? StaysQuietAfterBlock(m_bytesHeard) : StaysQuietBriefly(m_bytesHeard);
    if (quiet && !LapseSinceTaken())
        return true;
    if (m_cancel)
        return false;
    return RetakeAfterLapse({m_read.takenLast}) == BlockOutcome::Stored;
}

void uclTnif::FailOutOfStep()
{
    WriteSerialLog(QStringLiteral("= out of step ="));
    m_binaryRetry = true;
    m_cancel = true;
    m_status = LinkStatus::Cancelled;
}

// Lapses before the read are no reason to take a block again or to wait after the last.
void uclTnif::BeginReadOfBlocks()
{
    m_read = {-1, m_lapses, std::nullopt, {}, {}, false, {}, false, {}, {}, m_carried, m_carriedBlocks};
}

// What came for the request that went out last, which asked `block`.
void uclTnif::Carried(qint16 block, const QByteArray &answer)
{
    m_read.answers.back() = answer;
    m_carried.append(answer);
    m_carriedBlocks.append(block);
    while (m_carried.size() > 2) {
        m_carried.removeFirst();
        m_carriedBlocks.removeFirst();
    }
}

ProvenRead::Read uclTnif::ReadOfBlocks() const
{
    QList<quint64> lapses = m_read.lapsesAsked;
    lapses.append(m_lapses);
    return {m_readImage, m_read.requests, m_read.answers, m_read.carriedBefore, lapses, false, m_read.carriedBlocksBefore};
}

bool uclTnif::EndDumpRange(bool ok)
{
    if (!ok) {
        m_status = LinkStatus::ConnectedIdle;
        if (m_prompts)
            m_prompts->Beep();
    }
    return ok;
}

// The first failure of a download is the one said, in the serial log and to the page (ImageWriteReason).
void uclTnif::ImageNotWritten(const QString &path, const QString &why)
{
    if (!m_imageWriteFailed) {
        m_imageWriteReason = why.isEmpty() ? modMain::LoadMessage(UnexpectedError) : why;
        WriteSerialLog(
            QStringLiteral("<<< Image file cannot be written: %1 (%2) >>>").arg(path, m_imageWriteReason));
    }
    m_imageWriteFailed = true;
}

// A block counts as received when it is held in memory, where the download takes its bytes from: a file that
// cannot be written is said with its reason (ImageWriteReason), and the read goes on without it. Outside a read
// of blocks (nothing held), a block counts only when it is in the file.
void uclTnif::BlockStored(bool written, bool held)
{
    if (!written && WritesImage())
        ImageNotWritten(m_binDumpPath, m_image.Reason());
    if (m_blockBytes >= m_blockSize)
        m_status = held || written ? LinkStatus::Done : LinkStatus::Failed;
}

bool uclTnif::OpenImage(const QString &path, bool blank)
{
    m_imageWriteFailed = false;
    m_imageWriteReason.clear();
    QString why;
    bool ready = true;
    if (!blank)
        ready = modBinaryDump::ReopenImage(path, m_image, &why);
    else if (InfraredInUse())
        ready = m_irda.CreateImage(MemoryDump::ImageSize, &why);
    else
        ready = modBinaryDump::CreateBlankImage(path, MemoryDump::ImageSize, &why, &m_image);
    if (!ready)
        ImageNotWritten(path, why);
    return ready;
}

bool uclTnif::ImageReady(const QString &path)
{
    if (m_image.IsOpen() && m_image.Path() == path)
        return true;
    QString why;
    if (modBinaryDump::ReopenImage(path, m_image, &why))
        return true;
    ImageNotWritten(path, why);
    return false;
}

bool uclTnif::CloseImage()
{
    if (m_image.Close())
        return true;
    ImageNotWritten(m_image.Path(), m_image.Reason());
    return false;
}

bool uclTnif::GetBinDump(const QString &FilePath, qint16 sb, qint16 eb)
{
    const HeldFileScope held{&m_serialLogFile};
    m_cancel = false;
    m_blocksAsked.clear();
    BlankReadImage();
    emit DumpProgress(QStringLiteral("Initialize Local Image"));
    m_blockSize = MemoryDump::BlockSize;

    const bool blank = !QFile::exists(FilePath) || (sb == 0 && eb == MemoryDump::BlockCount - 1);
    if (InfraredInUse())
        m_irda.setImagePath(FilePath);
    // A file that cannot be made is said; the blocks are held in memory all the same.
    OpenImage(FilePath, blank);

    emit DumpProgress(QStringLiteral("Get FLASH Image"));
    LogWithDate(DumpMessages::Started);
    m_cancel = false;
    setBinDumpPath(FilePath);
    m_binaryRetry = false;
    BeginReadOfBlocks();

    // Every block leaves its own finished line, with no time.
    class Reader : public MemoryDump::BlockReader
    {
      public:
        explicit Reader(uclTnif &link) : m_link(link) {}
        bool readBlock(qint16 block) override
        {
            const bool goOn = m_link.ReadDumpBlock(block);
            m_link.LogWithDate(DumpMessages::Finished, QString());
            return goOn;
        }
        qint16 inRecord(qint32 address, qint16 recsize, bool stop) override
        {
            return m_link.inRecord(address, recsize, stop);
        }

      private:
        uclTnif &m_link;
    } reader(*this);
    MemoryDump::ReadBlockRange(reader, sb, eb, 0);
    const bool inStep = m_status == LinkStatus::Done && !m_cancel && EndReadInStep();
    CloseImage();
    return EndDumpRange(inStep && m_status == LinkStatus::Done && !m_cancel);
}

bool uclTnif::GetBinDump2(qint16 sb, qint16 eb, qint16 recsize)
{
    const HeldFileScope held{&m_serialLogFile};
    m_cancel = false;
    class Reader : public MemoryDump::BlockReader
    {
      public:
        explicit Reader(uclTnif &link) : m_link(link) {}
        bool readBlock(qint16 block) override { return m_link.ReadDumpBlock(block); }
        qint16 inRecord(qint32 address, qint16 recsize, bool stop) override
        {
            return m_link.inRecord(address, recsize, stop);
        }

      private:
        uclTnif &m_link;
    } reader(*this);
    MemoryDump::ReadBlockRange(reader, sb, eb, recsize);
    return EndDumpRange(m_status == LinkStatus::Done && !m_cancel);
}

bool uclTnif::GetFastBinDump(const QString &FilePath)
{
    const HeldFileScope held{&m_serialLogFile};
    m_cancel = false;
    m_blocksAsked.clear();
    BlankReadImage();
    emit DumpProgress(QStringLiteral("Initialize Local Image"));
    m_blockSize = MemoryDump::BlockSize;
    // Every block the download does not read stays erased, whichever port is in use.
    m_irda.setImagePath(FilePath);
    // A file that cannot be made is said; the blocks are held in memory all the same.
    OpenImage(FilePath, true);

    emit DumpProgress(QStringLiteral("Get FLASH Image"));
    LogWithDate(DumpMessages::Started);
    const DateValue started = DateValue::now();
    setBinDumpPath(FilePath);
    m_cancel = false;
    m_binaryRetry = false;
    BeginReadOfBlocks();

    class Ranges : public MemoryDump::RangeReader
    {
      public:
        explicit Ranges(uclTnif &link) : m_link(link) {}
        bool readRange(qint16 sb, qint16 eb, qint16 recsize) override
        {
            return m_link.GetBinDump2(sb, eb, recsize);
        }
        qint16 inRecord(qint32 address, qint16 recsize, bool stop) override
        {
            return m_link.inRecord(address, recsize, stop);
        }
        bool cancelled() const override { return m_link.Cancel(); }
        void areaFinished() override { m_link.WriteSerialLog(QStringLiteral("---")); }

      private:
        uclTnif &m_link;
    } ranges(*this);
    const MemoryDump::UsedAreasOutcome outcome = MemoryDump::ReadUsedAreas(ranges);
    const bool inStep = m_status == LinkStatus::Done && !m_cancel && EndReadInStep();
    CloseImage();

    // A range that failed part-way leaves blocks unread: the download is not a success even when
    // the ranges after it went well.
    if (inStep && m_status == LinkStatus::Done && !outcome.rangeFailed && !outcome.endedEarly) {
        LogWithDate(DumpMessages::Finished, LogClock::ElapsedSince(started));
        return true;
    }
    return EndDumpRange(false);
}

// The blocks the read chooses follow from the bytes it brought, not from the file they were written to.
qint16 uclTnif::inRecord(qint32 address, qint16 recsize, bool stopAtEmpty)
{
    if (address < 0)
        return 0;
    return MemoryDump::RecordUsage(m_readImage.mid(address, m_blockSize), recsize, stopAtEmpty);
}

bool uclTnif::ReadBinDump(const QString &FilePath, const std::function<bool(const QString &)> &ReadBinaryLog)
{
    LogWithDate(DumpMessages::Started);
    if (ReadBinaryLog)
        ReadBinaryLog(FilePath);
    LogWithDate(DumpMessages::Finished, QString());
    return true;
}
