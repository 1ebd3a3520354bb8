// The sequences' side of the gate of every logger clear: the check of the logger's memory right before the
// erase, what they tell of a clear not sent, and the marks a cleared logger ends.

#include "download/DownloadSequences.h"

#include "download/DownloadHost.h"
#include "download/InstrumentOnLine.h"
#include "link/ProvenRead.h"
#include "link/SettingWrites.h"
#include "link/uclTnif.h"
#include "widgets/InfoLogColour.h"

namespace
{
constexpr int ReadAgainBeforeClear = 9943;
} // namespace

void DownloadSequences::RefuseClear(const QString &refusal)
{
    RunLine(refusal);
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(refusal));
}

ClearGate::Result DownloadSequences::ClearLogger(ClearGate::Follows follows)
{
    const ClearGate::Known known = GateKnows();
    ClearGate::Result result{ClearGate::Outcome::Refused, ClearGate::Refusal(follows, known)};
    // The window's Cancel stays up from the check read to the command: a cancel made at any moment before the
    // command goes out stops it.
    if (result.said.isEmpty()) {
        const auto readBack = [this, &known](const QByteArray &image, const QList<qint16> &blocks) {
            return ReadBackBeforeClear(*known.readSerialNo, image, blocks);
        };
        WithProgress([&] {
            result = ClearGate::Clear(Link(), follows, known, readBack, [this] { return m.ProgressCancelled(); });
        });
    }
    switch (result.outcome) {
    case ClearGate::Outcome::Refused:
    case ClearGate::Outcome::Unconfirmed:
        RefuseClear(result.said);
        break;
    case ClearGate::Outcome::NothingToClear:
        SayNothingToClear(result.said);
        break;
    case ClearGate::Outcome::Cleared:
        // That logger no longer holds logs the store lacks, nor what its download read.
        SpendDownload(*known.readSerialNo, true);
        TellUnstoredChanges(m_unstored.LoggerCleared(*known.readSerialNo));
        break;
    case ClearGate::Outcome::Failed:
        // The command went out: the logger may be cleared, its end unconfirmed.
        SpendDownload(*known.readSerialNo, false);
        break;
    }
    return result;
}

// Not a failure: the logger was left as it is because nothing in it could be told apart. Said again after a power
// off, as every line of the run.
void DownloadSequences::SayNothingToClear(const QString &said)
{
    m.AddInfoLog(said, InfoLogColour::Progress);
    m_runLines << RepeatedLine{said, QString(), InfoLogColour::Progress};
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(said));
}

// After the page's failed line: the erase went out, so the logger may be cleared all the same.
void DownloadSequences::SayEraseUnconfirmed(const ClearGate::Result &result)
{
    RunLine(result.said);
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(result.said));
}

void DownloadSequences::SpendDownload(const QString &serialNo, bool completed)
{
    m_memoryRead.reset();
    m_spentClear = ClearGate::SpentClear{serialNo, m_connection, completed};
}

// As a download's read, the read made once more when a block timed out.
ClearGate::ReadBack DownloadSequences::ReadBackBeforeClear(const QString &serialNo, const QByteArray &image,
                                                           const QList<qint16> &blocks)
{
    m.AddInfoLog(modMain::LoadMessage(ReadAgainBeforeClear, serialNo), InfoLogColour::Progress);
    WriteSerial(QStringLiteral("<<< The memory is read again, the other way round, before the clear: %1 blocks >>>")
                    .arg(blocks.size()));
    uclTnif::ReadBack compared = uclTnif::ReadBack::NotRead;
    RepeatedAfterTimeOut(
        [&] {
            compared = Link().CompareBlockList(image, blocks);
            return compared != uclTnif::ReadBack::NotRead;
        },
        false);
    if (m.ProgressCancelled())
        return ClearGate::ReadBack::Cancelled;
    switch (compared) {
    case uclTnif::ReadBack::Agrees:
        return CheckAlone(serialNo, image, blocks);
    case uclTnif::ReadBack::Differs:
        return ClearGate::ReadBack::Differs;
    case uclTnif::ReadBack::NotRead:
        break;
    }
    return ClearGate::ReadBack::NotRead;
}

// The check read compared byte for byte with the image may still hold, at a block, a copy of another answer the line
// carried, brought on every ask (a packet sent again, a stale buffer): a log written since into an erased block
// between erased blocks would hide so. The blocks it does not tell are asked alone, each after two blocks of other
// bytes, in at most two passes, each after the serial number, until what the line carried tells every one.
ClearGate::ReadBack DownloadSequences::CheckAlone(const QString &serialNo, const QByteArray &image,
                                                  const QList<qint16> &blocks)
{
    // What the line carried before the check is not known to be this memory's: a log may have been written since.
    ProvenRead::Read check = Link().ReadOfBlocks();
    check.beforeBlocks.clear();
    const QList<qint16> unchecked = ProvenRead::UncheckedBlocks(check);
    // A read of no block of other bytes has nothing to ask such a block after: nothing tells a log a fault hid
    // there from a copy, and such a logger is not erased.
    const QList<qint16> untold = ProvenRead::UntoldBlocks(image, unchecked, ProvenRead::PassAmong(blocks, 0));
    if (!untold.isEmpty()) {
        WriteSerial(QStringLiteral("<<< %1 blocks of that read hold the bytes of one of the two answers before them, "
                                   "and it holds no block of other bytes to ask them after: nothing can tell them "
                                   "from a copy >>>")
                        .arg(untold.size()));
        return ClearGate::ReadBack::Untold;
    }
    if (!unchecked.isEmpty())
        WriteSerial(QStringLiteral("<<< %1 blocks of that read may hold a copy of another answer the line carried: "
                                   "they are asked alone, each after two blocks of other bytes >>>")
                        .arg(unchecked.size()));
    ClearGate::ReadBack stopped = ClearGate::ReadBack::NotRead;
    const auto askAlone = [&](const QList<qint16> &requests) -> std::optional<ProvenRead::Read> {
        const std::optional<QString> onLine = InstrumentOnLine(Link());
        stopped = m.ProgressCancelled() ? ClearGate::ReadBack::Cancelled
                  : !onLine             ? ClearGate::ReadBack::Unanswered
                  : *onLine != serialNo ? ClearGate::ReadBack::AnotherAnswers
                                        : ClearGate::ReadBack::NotRead;
        if (stopped != ClearGate::ReadBack::NotRead)
            return std::nullopt;
        const bool read = ReadBlocksAgain(requests);
        if (m.ProgressCancelled())
            stopped = ClearGate::ReadBack::Cancelled;
        if (!read || m.ProgressCancelled())
            return std::nullopt;
        return Link().ReadOfBlocks();
    };
    QList<ProofExplain::Line> lines{ProvenRead::LineOf(check)};
    const ProvenRead::AloneOutcome checked = ProvenRead::AskOpenAlone(image, lines, unchecked, blocks, askAlone);
    switch (checked.outcome) {
    case ProvenRead::Outcome::Proven:
        return ClearGate::ReadBack::Agrees;
    case ProvenRead::Outcome::PassFailed:
        return stopped;
    default:
        break;
    }
    const QString block = SettingWrites::Hex4(*checked.unconfirmed);
    WriteSerial(checked.noPass ? QStringLiteral("<<< Block %1 cannot be checked: no block read holds other bytes to ask "
                                                "it after >>>")
                                     .arg(block)
                : checked.passes == ProvenRead::MostPasses
                    ? QStringLiteral("<<< Block %1, asked alone before the clear in %2 passes, did not bring the image's "
                                     "bytes in step >>>")
                          .arg(block)
                          .arg(checked.passes)
                    : QStringLiteral("<<< Block %1, asked alone before the clear, brought bytes that are not the "
                                     "image's >>>")
                          .arg(block));
    return ClearGate::ReadBack::Differs;
}
