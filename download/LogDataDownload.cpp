// The log data download: the logger memory read and proven in memory, then its snap shots and power events
// into the database, and the image file written with it.

#include "download/DownloadSequences.h"
#include "download/CancelDeadline.h"
#include "download/ImportTexts.h"
#include "download/InstrumentOnLine.h"
#include "download/LogBatch.h"

#include "core/DatabaseSchema.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/modBinaryDump.h"
#include "link/MemoryDump.h"
#include "link/ProvenRead.h"
#include "link/SettingWrites.h"
#include "link/uclTnif.h"
#include "download/ElapsedTime.h"
#include "widgets/WaitCursor.h"
#include "download/DownloadHost.h"
#include "widgets/InfoLogColour.h"
#include "records/clsPowerEvents.h"
#include "records/clsSnapShots.h"

#include <QDir>
#include <QFile>

namespace
{
constexpr int DownloadStart = 5465;
constexpr int DownloadFailed = 5466;
constexpr int LogNoResponse = 5422;
constexpr int LogSerialStart = 5523;
constexpr int LogSerialNoResponse = 5528;
constexpr int PowerEventsSerialStart = 5583;
constexpr int PowerEventsSerialFinished = 5585;
constexpr qint16 LastBlock = 1023;
// The reason logs read were not stored, on the Download page beside the importer's failed line.
constexpr int NotStoredReason = 9573;
constexpr int IdentityNotRead = 9574;
constexpr int ImageNotWrittenMessage = 9850;
constexpr int ImageNotWrittenAgainMessage = 9851;
constexpr int ImageHeldBefore = 9242;
constexpr int ImageNotWrittenUnproven = 9243;
constexpr int NotIdentifiedNotRead = 9959;
constexpr int AnotherAnsweredAfterRead = 9963;
constexpr int SerialNoUnansweredAfterRead = 9964;
constexpr int DownloadCancelled = 9993;
constexpr int LineNeverQuiet = 9994;
constexpr int ReadsDisagree = 9997;
constexpr int AgreedReadsContradicted = 9999;
constexpr int BlockAloneFailed = 9880;
constexpr int OneBlockAloneFailed = 9881;
constexpr int ReadAgainFailed = 9998;
constexpr int ThirdReadFailed = 9886;
constexpr int SerialNoUnansweredAfterReadAgain = 9887;
constexpr int ReadAgainToCheck = 9942;
constexpr int BlocksChosenAmiss = 9939;
constexpr int MemoryNotReadForAStoreOnlyRead = 9241;

// The identity as the instrument gave it, into the connected record, nothing of it left to send.
void TakeAnsweredIdentity(clsInstrument &record, const clsInstrument &read)
{
    record.setRomNumber(read.RomNumber());
    record.setSerialNo(read.SerialNo());
    record.setChange_SerialNo(0);
    record.setUserID(read.UserID());
    record.setChange_UserID(0);
    record.setStationID(read.StationID());
    record.setChange_StationID(0);
}

// What the importers may do with a download's image: decode it only when proven (from the bytes held in memory,
// whatever the image file holds). One read while two instruments answered is nobody's known; one no read made the
// other way round agreed with, or of which a block asked alone brought other bytes, or that was cancelled or not
// read again, is not known to be the memory.
DownloadSequences::ImageUse ImageUseOf(bool anotherAnswered, std::optional<ProvenRead::Outcome> proof, bool cancelled)
{
    using Use = DownloadSequences::ImageUse;
    if (anotherAnswered)
        return Use::OwnerUnknown;
    if (proof == ProvenRead::Outcome::Disagree)
        return Use::Unproven;
    if (proof == ProvenRead::Outcome::Contradicted)
        return Use::Contradicted;
    if (cancelled)
        return Use::Cancelled;
    if (proof == ProvenRead::Outcome::PassFailed)
        return Use::PassFailed;
    return proof == ProvenRead::Outcome::Proven ? Use::Decode : Use::NotReadAgain;
}

// Why nothing of a read was stored whose read again failed: the second read is the one made the other way
// round; a third is made only when that one was whole and did not prove the first; blocks are asked alone
// only after two reads agreed.
QString ReadAgainFailedLine(const QString &serialNo, int reads, std::optional<int> askedAlone)
{
    if (!askedAlone)
        return modMain::LoadMessage(reads == 2 ? ReadAgainFailed : ThirdReadFailed, serialNo);
    if (*askedAlone == 1)
        return modMain::LoadMessage(OneBlockAloneFailed, serialNo);
    return modMain::LoadMessage(BlockAloneFailed, serialNo, QString::number(*askedAlone));
}

// The serial log's line of an importer that decodes nothing, as the image may not be.
QString NotDecodedLine(DownloadSequences::ImageUse use)
{
    using Use = DownloadSequences::ImageUse;
    switch (use) {
    case Use::OwnerUnknown:
        return QStringLiteral("<<< Not read: whose memory the image holds is not known >>>");
    case Use::Unproven:
        return QStringLiteral("<<< Not read: no read of the memory made the other way round agreed with one made "
                              "the first way >>>");
    case Use::Contradicted:
        return QStringLiteral("<<< Not read: a block of the reads of the memory that agreed could not be confirmed "
                              "when asked alone >>>");
    case Use::PassFailed:
        return QStringLiteral("<<< Not read: the reads of the memory agreed, but the blocks they could not prove "
                              "were not read when asked alone >>>");
    case Use::Cancelled:
        return QStringLiteral("<<< Not read: the memory read was cancelled before it was proven >>>");
    case Use::NotReadAgain:
    case Use::Decode:
        break;
    }
    return QStringLiteral("<<< Not read: the memory was not read whole twice, the other way round the second "
                          "time >>>");
}
} // namespace

bool DownloadSequences::DownloadLogData(bool clearFollows)
{
    WaitCursor cursor;
    if (!Link().Connected()) {
        Info(LogNoResponse, InfoLogColour::Failure);
        DatedLine(LogSerialNoResponse);
        return false;
    }
    if (!StoreTakesLogs())
        return false;
    Info(DownloadStart, InfoLogColour::Progress);
    DatedLine(LogSerialStart);
    // The memory about to be read is that of the instrument answering right now: it owns the image even when
    // the connection is lost before the download ends, and its mark is made before anything is read, so a
    // download that never ends leaves the clear warned. The image file is about to be written anew: no clear is
    // checked against it until this read is known, and a clear since the last download no longer speaks of
    // what the logger holds.
    m_imageOwner.reset();
    m_memoryRead.reset();
    m_spentClear.reset();
    m_imageOwner = IdentifyBeforeDownload();
    if (!m_imageOwner)
        return false;
    const QString serialNo = m_imageOwner->SerialNo();
    const quint64 connection = m_connection;
    MarkDownloadStart(serialNo);

    // Only the bytes proven are stored: both importers run whatever the reads did, and decode nothing but the
    // bytes two reads made in opposite orders agreed on, held in memory from the reads, never the image file.
    const ProvenImage proven = ReadAndProve(serialNo, connection, clearFollows);
    const ImageSource image = ImageSource::Held(proven.bytes);
    const bool snapShotsStored = ImportSnapShots(image, proven.use);
    const bool powerEventsStored = ImportPowerEvents(image, proven.use);
    // The page ends with the cancel: nothing read was stored.
    if (proven.cancelled)
        RunLine(modMain::LoadMessage(DownloadCancelled));
    // Only a download of that memory stored whole counts as that instrument's and ends its mark.
    const bool ok = m_memoryRead.has_value() && snapShotsStored && powerEventsStored;
    KeepDownloadOutcome(ok);
    m_sequenceDownload = ClearGate::Download{serialNo, connection, ok, ok && clearFollows};
    return ok;
}

// No log is stored from a read that nothing confirmed: a block carries no check, so a bit the line flipped, a
// copy that filled another block's wait or a late block shows only to another read. From the first read to the
// store the download works on the bytes the reads brought and the order their block requests went out in
// (which tells whether a read again was made the other way round), never on the image file: any program of
// the user's account may write that file meanwhile.
DownloadSequences::ProvenImage DownloadSequences::ReadAndProve(const QString &serialNo, quint64 connection,
                                                               bool clearFollows)
{
    const MemoryRead first = ReadMemory(serialNo, connection, [this] { return DownloadImage(); }, true);
    ProvenRead::Read firstRead = Link().ReadOfBlocks();
    firstRead.remade = m_readRemade;
    // The blocks this read asked: what the proof, and the check before a later clear, read again.
    const QList<qint16> blocks = Link().BlocksAsked();
    ProvenImage proven;
    AfterRead after = first.after;
    std::optional<ProvenRead::Outcome> proof;
    if (first.counts) {
        // The automatic mode's pause before its clear comes before the proof, so that read is the clear's check.
        ProofRun run;
        proof = ProveImage(serialNo, connection, blocks, firstRead, clearFollows, &after, &run);
        proven.bytes = run.agreed;
        proven.cancelled = run.cancelled;
        proven.untold = run.untold;
    } else if (after != AfterRead::Another) {
        NotReadAgain(first);
    }
    // The memory as the proof agreed on it, known whole and as this instrument's (a read counts for the proof only
    // when the same serial number answered after it): what a clear of it checks the logger against, what the
    // image file is written with.
    if (proof == ProvenRead::Outcome::Proven) {
        const bool whole = BlocksCalledFor(serialNo, blocks, proven.bytes);
        const QString notWritten = SaveProvenImage(proven.bytes);
        if (whole)
            KeepMemoryRead(serialNo, connection, blocks, proven.bytes, notWritten, proven.untold);
    } else {
        SayImageNotWritten();
    }
    proven.cancelled = proven.cancelled || first.cancelled;
    proven.use = ImageUseOf(after == AfterRead::Another, proof, proven.cancelled);
    return proven;
}

// Said as it happened: a read that failed or was cancelled is said already, as is a serial number that went
// unanswered after it; the serial log says why nothing of it is stored.
void DownloadSequences::NotReadAgain(const MemoryRead &first)
{
    WriteSerial(first.cancelled ? QStringLiteral("<<< Memory read not proven: it was cancelled >>>")
                : !first.read   ? QStringLiteral("<<< Memory read not proven: it failed >>>")
                                : QStringLiteral("<<< Memory read not proven: the serial number after it went "
                                                 "unanswered, so it was not read again >>>"));
}

// The used-area read chose its blocks from the bytes of its first read. Read again, the same blocks may
// tell another story: a block that was another's in the first read (a copy of a half-used block in the
// place of an area's first block) may have ended an area early, and the blocks after it were never asked,
// in any read. Those logs are not in the image, and a check before a clear, which reads back only the
// blocks asked, would not see them: the logs read are stored, but the download is not whole.
bool DownloadSequences::BlocksCalledFor(const QString &serialNo, const QList<qint16> &blocks, const QByteArray &image)
{
    if (Globals::Settings.CompletelyRead)
        return true;
    const QList<qint16> called = MemoryDump::UsedAreaBlocks(image);
    // More blocks asked than called for cost only time.
    if (std::all_of(called.begin(), called.end(), [&blocks](qint16 block) { return blocks.contains(block); }))
        return true;
    WriteSerial(QStringLiteral("<<< The first read chose its blocks from bytes that were not the memory: some of "
                               "its logs may not have been read >>>"));
    NotStoredLine(modMain::LoadMessage(BlocksChosenAmiss, serialNo));
    return false;
}

void DownloadSequences::KeepMemoryRead(const QString &serialNo, quint64 connection,
                                       const QList<qint16> &blocks, const QByteArray &image,
                                       const QString &notWritten, bool untold)
{
    m_memoryRead = ClearGate::MemoryRead{serialNo,   connection, m.ImageFilePath(), blocks,
                                         modBinaryDump::ImageDigest(image), notWritten, untold};
}

// The image file holds what the proof agreed on, whatever wrote it since the reads: the user's copy of what is
// stored, and what a later clear checks by its digest. A file that cannot be written leaves the store as it is
// (it is decoded from memory); a clear is then refused if the file is not that image, and said so.
QString DownloadSequences::SaveProvenImage(const QByteArray &image)
{
    QString why;
    if (modBinaryDump::WriteImage(m.ImageFilePath(), image, &why))
        return QString();
    // The reads wrote the file as they went, or it held these bytes before: it may hold the proven bytes all
    // the same, and the clear, which checks it by them, then goes ahead. Said as the clear will find it.
    const std::optional<QByteArray> held = modBinaryDump::ReadWholeImage(m.ImageFilePath());
    const bool holdsProven = held && modBinaryDump::ImageDigest(*held) == modBinaryDump::ImageDigest(image);
    const int heldSaid = Link().ImageWriteFailed() ? ImageHeldBefore : ImageNotWrittenAgainMessage;
    const QString said = modMain::LoadMessage(holdsProven ? heldSaid : ImageNotWrittenMessage,
                                              QDir::toNativeSeparators(m.ImageFilePath()), why);
    RunLine(said);
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(said));
    return holdsProven ? QString() : why;
}

// A store SQLite may only read would refuse every log at its commit, once the whole memory was read and proven:
// the download is refused before anything is asked of the logger, with why and what to do.
bool DownloadSequences::StoreTakesLogs()
{
    const QString onlyRead = DatabaseSchema::RefusesEveryWrite(Globals::DatabasePath);
    if (onlyRead.isEmpty())
        return true;
    const QString said =
        modMain::LoadMessage(MemoryNotReadForAStoreOnlyRead, QDir::toNativeSeparators(Globals::DatabasePath), onlyRead);
    NotStoredLine(said);
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(said));
    Info(DownloadFailed, InfoLogColour::Failure);
    // Nothing of this sequence was stored: a clear that would follow it is refused.
    m_sequenceDownload = ClearGate::Download{QString(), m_connection, false, false};
    return false;
}

std::optional<clsInstrument> DownloadSequences::IdentifyBeforeDownload()
{
    clsInstrument answering;
    if (!Link().GetRomNo(&answering)) {
        Info(NotIdentifiedNotRead, InfoLogColour::Failure);
        WriteSerial(QStringLiteral("<<< Memory not read: the instrument could not be identified >>>"));
        Info(DownloadFailed, InfoLogColour::Failure);
        return std::nullopt;
    }
    // Not the instrument read on this connection (or none was read): the window and the clear's gate
    // know this one from now on.
    if (m_readSerialNo != answering.SerialNo()) {
        TakeAnsweredIdentity(m.ConnectedInstrument(), answering);
        m_readSerialNo = answering.SerialNo();
        m_twoAnsweredTheRead = false;
        m_writtenSerialNoUnconfirmed = false;
        // The pages show the identity the logs are stored under, not the one read before.
        m.InstrumentRead();
    }
    return answering;
}

// The serial number asked again after the memory was read (whether the read went well, failed or was
// cancelled), on the same connection only. Another number means nobody can tell whose memory was read:
// both are marked, neither is known to the clear's gate any more, and the page says what to do.
DownloadSequences::AfterRead DownloadSequences::SerialNoAfterRead(const QString &before, quint64 connection,
                                                                  bool sayIfUnanswered)
{
    const std::optional<QString> onLine =
        m_connection == connection && Link().Connected() ? InstrumentOnLine(Link()) : std::nullopt;
    if (!onLine) {
        // A download that failed has said so already, as has a read that is not stored.
        if (sayIfUnanswered)
            NotStoredLine(modMain::LoadMessage(SerialNoUnansweredAfterRead, before));
        return AfterRead::Unanswered;
    }
    if (*onLine == before)
        return AfterRead::Same;
    const QString after = *onLine;
    NotStoredLine(modMain::LoadMessage(AnotherAnsweredAfterRead, before, after));
    WriteSerial(QStringLiteral("<<< Not stored: serial number %1 before the memory was read, %2 after it >>>")
                    .arg(before, after));
    m_readSerialNo.reset();
    m_twoAnsweredTheRead = true;
    MarkAnotherAfterRead(after);
    return AfterRead::Another;
}

// One read of the memory with the progress window up, and the serial number asked after it while its
// Cancel still shows: a cancel, made then or during the read, ends their waits within a second.
DownloadSequences::MemoryRead DownloadSequences::ReadMemory(const QString &serialNo, quint64 connection,
                                                            const std::function<bool()> &read, bool firstRead)
{
    MemoryRead result;
    result.cancelled = WithProgress([&] {
        result.read = read();
        // Only the first read says that the serial number went unanswered after a read that went well: a read
        // again that fails is said with the proof.
        result.after = SerialNoAfterRead(serialNo, connection, firstRead && result.read);
    });
    // A read counts (for the proof, or as the first read to prove) only as that instrument's, whole and kept.
    result.counts = result.read && !result.cancelled && result.after == AfterRead::Same;
    return result;
}

bool DownloadSequences::WithProgress(const std::function<void()> &work)
{
    m.SetBusyState(1);
    OpenProgressWindow();
    {
        const CancelDeadline deadline(Link(), [this] { return m.ProgressCancelled(); });
        work();
    }
    const bool cancelled = m.ProgressCancelled();
    m.CloseProgress();
    m.SetBusyState(0);
    return cancelled;
}

// A read whose image file could not be written went on in memory; with nothing proven, nothing is stored and no
// clear is checked against the file, whatever it holds: said with the file's own reason.
void DownloadSequences::SayImageNotWritten()
{
    // Said where the user looks: on a full disk the serial log, where the link says it, fails too.
    if (Link().ImageWriteFailed()) {
        NotStoredLine(modMain::LoadMessage(ImageNotWrittenUnproven, QDir::toNativeSeparators(m.ImageFilePath()),
                                           Link().ImageWriteReason()));
    }
}

ProvenRead::Outcome DownloadSequences::ProveImage(const QString &serialNo, quint64 connection,
                                                  const QList<qint16> &blocks, const ProvenRead::Read &first,
                                                  bool pauseFirst, AfterRead *after, ProofRun *run)
{
    // The blocks the first read asked, the reverse first: a copy or a late block that shifted the blocks
    // after it in one order shifts those before it in the other, so two reads disturbed alike cannot agree.
    // The used-area read stops at the first erased record and cannot be reversed as it stands; a block
    // it did not ask stays erased in the image of every read.
    // Each read is that instrument's only when it answers the same serial number after it.
    const auto counted = [&]() -> std::optional<ProvenRead::Read> {
        *after = run->last.after;
        if (!run->last.counts)
            return std::nullopt;
        ProvenRead::Read read = Link().ReadOfBlocks();
        read.remade = m_readRemade;
        return read;
    };
    const auto readAgain = [&](ProvenRead::Order order) {
        run->orders.append(order);
        QList<qint16> asked = blocks;
        if (order == ProvenRead::Order::Reversed)
            std::reverse(asked.begin(), asked.end());
        run->last = ReadMemory(serialNo, connection, [this, &asked] { return ReadBlocksAgain(asked); }, false);
        return counted();
    };
    // The blocks asked alone go out as one read, each after two blocks of other bytes, with the serial number
    // asked after it as after every read.
    const auto askRequests = [&](const QList<qint16> &requests) {
        run->last = ReadMemory(serialNo, connection, [this, &requests] { return ReadBlocksAgain(requests); }, false);
        return counted();
    };
    const auto askAlone = [&](const QList<qint16> &requests) {
        run->inPass = true;
        WriteSerial(QStringLiteral("<<< Blocks the reads could not prove are asked alone, each after two blocks of "
                                   "other bytes: %1 requests >>>")
                        .arg(requests.size()));
        return askRequests(requests);
    };
    std::optional<ProvenRead::Read> early;
    if (pauseFirst && !PassDuringPause(serialNo, first, askRequests, run, &early))
        return ProvenRead::Outcome::PassFailed;
    WriteSerial(QStringLiteral("<<< The memory is read again, the other way round, to prove the first read >>>"));
    m.AddInfoLog(modMain::LoadMessage(ReadAgainToCheck, serialNo), InfoLogColour::Progress);
    ProvenRead::Proof proof;
    const ProvenRead::Outcome outcome = ProvenRead::Prove(first, readAgain, askAlone, &proof, early);
    run->agreed = proof.agreed;
    run->untold = outcome == ProvenRead::Outcome::Proven && !proof.untold.isEmpty();
    SayProofOutcome(serialNo, outcome, proof, pauseFirst, run);
    return outcome;
}

// The line is not idle through the automatic mode's pause: the blocks the first read cannot prove by itself are
// asked alone while it lasts, so that a healthy download pays for no pass after its reads. False when that pass
// was cancelled or another instrument answered after it: nothing is read again.
bool DownloadSequences::PassDuringPause(const QString &serialNo, const ProvenRead::Read &first,
                                        const ProvenRead::AskAlone &askRequests, ProofRun *run,
                                        std::optional<ProvenRead::Read> *early)
{
    const ProvenRead::EarlyPass pass = ProvenRead::EarlyPassOf(first);
    AutomaticPause([&] {
        if (pass.blocks.isEmpty())
            return;
        WriteSerial(QStringLiteral("<<< While the automatic mode pauses, the %1 blocks the first read cannot prove "
                                   "by itself are asked alone, each after two blocks of other bytes: %2 requests >>>")
                        .arg(pass.blocks.size())
                        .arg(pass.requests.size()));
        run->inPass = true;
        *early = askRequests(pass.requests);
    });
    run->inPass = false;
    if (pass.blocks.isEmpty() || *early)
        return true;
    if (run->last.cancelled || run->last.after == AfterRead::Another) {
        NotProven(serialNo, run->last, 1, int(pass.blocks.size()));
        run->cancelled = run->last.cancelled;
        return false;
    }
    // Otherwise the blocks it did not confirm are asked after the reads.
    WriteSerial(QStringLiteral("<<< The pass during the pause did not count: what the reads cannot prove is asked "
                               "alone after them >>>"));
    return true;
}

// What the proof came to, in the serial log and, where nothing is stored, on the page.
void DownloadSequences::SayProofOutcome(const QString &serialNo, ProvenRead::Outcome outcome,
                                        const ProvenRead::Proof &proof, bool pauseFirst, ProofRun *run)
{
    const int reads = proof.reads;
    switch (outcome) {
    case ProvenRead::Outcome::Proven:
        WriteSerial(QStringLiteral("<<< Memory read proven: read %1 agrees with a read made the other way round >>>")
                        .arg(reads));
        if (!proof.askedAlone.isEmpty())
            WriteSerial(QStringLiteral("<<< %1 blocks that what the reads carried could not tell (another memory "
                                       "there would explain it) were asked alone, each after two blocks of other "
                                       "bytes, and hold the bytes they agree on (%2) >>>")
                            .arg(proof.askedAlone.size())
                            .arg(pauseFirst ? QStringLiteral("%1 confirmed during the pause, %2 passes after the reads")
                                                  .arg(proof.confirmedEarly)
                                                  .arg(proof.passes)
                                            : QStringLiteral("%1 passes").arg(proof.passes)));
        if (!proof.untold.isEmpty())
            WriteSerial(QStringLiteral("<<< %1 blocks that what the reads carried could not tell were not asked alone: "
                                       "the reads hold no block of other bytes to ask them after, so nothing can tell "
                                       "them from a copy; they are taken as both reads agreed on them, and the logger "
                                       "is not cleared >>>")
                            .arg(proof.untold.size()));
        break;
    case ProvenRead::Outcome::Disagree:
        WriteSerial(run->orders == QList<ProvenRead::Order>{ProvenRead::Order::Reversed, ProvenRead::Order::AsFirst}
                        ? QStringLiteral("<<< Memory read not proven: the read made the other way round agrees "
                                         "with neither read made the first way >>>")
                        : QStringLiteral("<<< Memory read not proven: no read made one way agrees with a read made "
                                         "the other way >>>"));
        NotStoredLine(modMain::LoadMessage(ReadsDisagree, serialNo, QString::number(reads)));
        break;
    case ProvenRead::Outcome::Contradicted: {
        const QString block = SettingWrites::Hex4(*proof.unconfirmed);
        WriteSerial(proof.broughtOther
                        ? QStringLiteral("<<< Memory read not proven: reads made in opposite orders agree, but block %1, "
                                         "asked alone in step after two blocks of other bytes, brought bytes that are "
                                         "not the ones they agree on >>>")
                              .arg(block)
                        : QStringLiteral("<<< Memory read not proven: reads made in opposite orders agree, but block %1, "
                                         "which what the line carried could not tell, did not bring them in step in %2 "
                                         "passes asking it alone after two blocks of other bytes >>>")
                              .arg(block)
                              .arg(proof.passes));
        NotStoredLine(modMain::LoadMessage(AgreedReadsContradicted, serialNo, QString::number(reads), block));
        break;
    }
    case ProvenRead::Outcome::ReadFailed:
    case ProvenRead::Outcome::PassFailed:
        // The pass that failed asked what the pass during the pause did not confirm.
        NotProven(serialNo, run->last, reads,
                  run->inPass ? std::optional<int>(int(proof.askedAlone.size() - proof.confirmedEarly))
                              : std::nullopt);
        run->cancelled = run->last.cancelled;
        break;
    }
}

// A read again that did not count, said as it happened. Another serial number answering has said so itself,
// and a cancel its own line.
void DownloadSequences::NotProven(const QString &serialNo, const MemoryRead &readAgain, int reads,
                                   std::optional<int> askedAlone)
{
    const QString notProven = QStringLiteral("<<< Memory read not proven: %1 >>>");
    const QString which = !askedAlone ? QStringLiteral("read %1").arg(reads)
                          : *askedAlone == 1
                              ? QStringLiteral("the pass asking 1 block alone")
                              : QStringLiteral("the pass asking %1 blocks alone").arg(*askedAlone);
    if (readAgain.cancelled) {
        WriteSerial(notProven.arg(QStringLiteral("%1 was cancelled").arg(which)));
    } else if (readAgain.after == AfterRead::Another) {
        WriteSerial(notProven.arg(QStringLiteral("another serial number answered after %1").arg(which)));
    } else if (!readAgain.read) {
        WriteSerial(notProven.arg(QStringLiteral("%1 failed").arg(which)));
        NotStoredLine(ReadAgainFailedLine(serialNo, reads, askedAlone));
    } else {
        WriteSerial(notProven.arg(QStringLiteral("the serial number after %1 went unanswered").arg(which)));
        NotStoredLine(modMain::LoadMessage(SerialNoUnansweredAfterReadAgain, serialNo));
    }
}

// The memory download, repeated once when a block timed out.
bool DownloadSequences::DownloadImage()
{
    uclTnif &link = Link();
    const QString &path = m.ImageFilePath();
    return RepeatedAfterTimeOut(
        [&link, &path] {
            return Globals::Settings.CompletelyRead ? link.GetBinDump(path, 0, LastBlock) : link.GetFastBinDump(path);
        },
        true);
}

// The blocks of a read again, in the order given, held in memory only, repeated once when a block timed out: the
// image file plays no part in the proof. Its failure is said with the proof, whose line gives the reason whole.
bool DownloadSequences::ReadBlocksAgain(const QList<qint16> &blocks)
{
    uclTnif &link = Link();
    return RepeatedAfterTimeOut([&link, &blocks] { return link.ReadBlockListHeld(blocks); }, false);
}

bool DownloadSequences::RepeatedAfterTimeOut(const std::function<bool()> &read, bool downloadFails)
{
    uclTnif &link = Link();
    for (bool retried = false;; retried = true) {
        m_readRemade = retried;
        const bool ok = read();
        const bool userCancelled = link.Cancel() && !link.BinaryRetry();
        if (ok || userCancelled)
            return ok;
        if (!link.BinaryRetry() || retried) {
            if (downloadFails)
                Info(DownloadFailed, InfoLogColour::Failure);
            // Something kept sending: the read ended in a wait for the line to go quiet that it never did.
            if (link.LineNeverWentQuiet())
                RunLine(modMain::LoadMessage(LineNeverQuiet));
            return false;
        }
        m.ShowProgressText(QStringLiteral("One more time !"));
    }
}

bool DownloadSequences::ImportSnapShots(const ImageSource &image, ImageUse use)
{
    const ImportTexts texts{
        5467,
        5468,
        5469,
        5471,
        5470,
        [this] { WriteSerial(QStringLiteral("Snap Shot start ") + DateValue::now().toGeneralDate()); },
        [this](const DateValue &started) {
            WriteSerial(QStringLiteral("Snap Shot finished[Time =") + ElapsedText(started) +
                        QLatin1Char(']'));
        }};
    clsSnapShots shots;
    // A snap shot names its instrument itself; the record only lends it the ROM number.
    const bool ok = Import(shots, texts, ImageOwner(), image, use);
    m.MarkTreeDirty();
    return ok;
}

bool DownloadSequences::ImportPowerEvents(const ImageSource &image, ImageUse use)
{
    const ImportTexts texts =
        KindTexts({5457, 5458, 5459, 5461, 5460}, PowerEventsSerialStart, PowerEventsSerialFinished);
    clsPowerEvents events;
    // Power events carry no identity: only the instrument the memory came from may own them.
    return Import(events, texts, m_imageOwner ? &*m_imageOwner : nullptr, image, use);
}

clsInstrument *DownloadSequences::ImageOwner()
{
    return m_imageOwner ? &*m_imageOwner : &m.ConnectedInstrument();
}

bool DownloadSequences::Import(clsLogRecords &collection, const ImportTexts &texts, clsInstrument *instrument,
                               const ImageSource &image, ImageUse use, bool *anyError)
{
    // An importer without lines of its own (id 0, no serial lines) reports only its failure.
    const auto info = [this](int id, const QColor &colour) {
        if (id != 0)
            Info(id, colour);
    };
    info(texts.start, InfoLogColour::Progress);
    if (texts.serialStart)
        texts.serialStart();
    const DateValue started = DateValue::now();
    if (use != ImageUse::Decode) {
        WriteSerial(NotDecodedLine(use));
        // A cancel is no failure: the download says it was cancelled once the importers are through.
        if (use != ImageUse::Cancelled)
            info(texts.failed, InfoLogColour::Failure);
        if (texts.serialFinished)
            texts.serialFinished(started);
        return false;
    }

    bool read = false;
    Link().ReadBinDump(image.Name(), [&collection, &read, &image](const QString &) {
        read = collection.ReadBinaryLog(image);
        return read;
    });
    // Counted as the user sees the logs: all power events of the instrument are one log.
    const qint32 logs = collection.LogCount();
    bool stored = true;
    qint32 notStored = 0;
    QString reason; // the first log's
    if (collection.Count() > 0) {
        info(texts.update, InfoLogColour::Progress);
        if (!instrument) {
            stored = false;
            notStored = logs;
            reason = modMain::LoadMessage(IdentityNotRead);
            WriteSerial(QStringLiteral("<<< Not stored: the instrument's identity was not read >>>"));
        } else {
            // One commit for the importer's logs, each log still whole.
            const LogBatch::Result batch = LogBatch::Store(m_storeWait, collection, instrument);
            stored = batch.notStored == 0;
            notStored = batch.notStored;
            reason = batch.reason;
            for (const QString &why : batch.refusals)
                WriteSerial(QStringLiteral("<<< Not stored: %1 >>>").arg(why));
            if (anyError && batch.anyError)
                *anyError = true;
        }
    }
    // Why the logs read were not stored is said where the user looks, not only in the serial log.
    if (!stored)
        LogsNotStoredLine(modMain::LoadMessage(NotStoredReason, QString::number(notStored),
                                               QString::number(logs), StoreReasonOnce(reason)));
    if (!collection.FailLine().isEmpty())
        WriteSerial(collection.FailLine());
    // The trend areas answer false, without a failure line, when they hold nothing to read.
    read = read || collection.FailLine().isEmpty();

    if (!read || !stored)
        info(texts.failed, InfoLogColour::Failure);
    else if (collection.Count() > 0)
        info(texts.complete, InfoLogColour::Progress);
    else
        info(texts.noData, InfoLogColour::NoData);
    if (texts.serialFinished)
        texts.serialFinished(started);
    return read && stored;
}

void DownloadSequences::cmdInportDat_Click()
{
    const SequenceScope scope = BeginSequence();
    if (!scope.Entered())
        return;
    WaitCursor cursor;
    // The image file as it stands, whatever wrote it since the last download: a look at it, no clear goes by it.
    ImportSnapShots(ImageSource::File(m.ImageFilePath()));
    ImportPowerEvents(ImageSource::File(m.ImageFilePath()));
}
