// Commands that act on the instrument: logger clear with its completion polling, power off, restore
// defaults, zero and span calibration, pump.

#include "link/uclTnif.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/TextCodec.h"

#include <QDeadlineTimer>
#include <QScopedValueRollback>
#include <QTimer>

namespace
{
constexpr int ClearStarted = 5556;
constexpr int ClearFinished = 5557;
constexpr int ClearFailed = 5558;
constexpr int PowerOffStarted = 5506;
constexpr int PowerOffFinished = 5507;
constexpr int SerialCalibrationFailed = 5516;
// The progress window's line once an erase is on its way: no read runs any more, and Cancel cannot
// call the command back.
constexpr int ErasingProgress = 9250;

// An operation that never reports completion is given up after this long (in protocol ticks,
// 10 minutes); the user can cancel the polling before that.
constexpr int PollingLimitTicks = 6000;
// An erase still running this long by the clock after it was sent is given up, whatever the pause
// between its checks (10 minutes, as the README says).
constexpr qint64 EraseLimitMs = 10 * 60 * 1000;
constexpr int PowerOffWaitTicks = 50;
constexpr int ZeroPollTicks = 10;
constexpr int DefaultsPollMilliseconds = 5000;
constexpr int CalibrationResultLength = 5;

QString NoCompletionLine(const QByteArray &poll)
{
    return QStringLiteral("<<< No completion reported: %1 >>>").arg(QString::fromLatin1(poll));
}

int pollsWithin(int ticksBetween)
{
    return qMax(1, PollingLimitTicks / qMax(1, ticksBetween));
}

bool gasPassed(const QString &result, qint16 index)
{
    return result.size() == CalibrationResultLength && index >= 0 && index < CalibrationResultLength &&
           result.at(index) == QLatin1Char('0');
}
} // namespace

// Repeats: pause, poll, until done. False when a poll fails, the user cancels, or the operation has
// not finished after maxPolls polls.
bool uclTnif::PollUntilDone(const QByteArray &poll, qint32 waitStatus, int maxPolls,
                            const std::function<void()> &pause, const std::function<bool()> &done)
{
    for (int polls = 0; polls < maxPolls; ++polls) {
        pause();
        if (m_cancel)
            return false;
        if (!Exchange(poll, waitStatus))
            return false;
        if (done())
            return true;
    }
    WriteSerialLog(NoCompletionLine(poll));
    return false;
}

bool uclTnif::ClearWithPolling(const QByteArray &start, const QByteArray &poll, int startMessage)
{
    // Only a clear that passed the gate gets here: its erase and polls may go out while it runs.
    const QScopedValueRollback<bool> passInUse(m_clearPassInUse, true);
    m_cancel = false;
    WriteSerialLog(modMain::LoadMessage(startMessage));
    emit DumpProgress(modMain::LoadMessage(ErasingProgress));
    bool result = Exchange(start, LinkStatus::WriteWait);
    m_eraseEnd = m_cancel ? EraseEnd::Cancelled : EraseEnd::Unanswered;
    if (result) {
        m_operationCompleted = false;
        result = AwaitErase(poll);
    }
    WriteSerialLog(modMain::LoadMessage(result ? ClearFinished : ClearFailed));
    return result;
}

// Checks every ClearPollTicks whether the erase has finished, until it has or it has run EraseLimitMs by
// the clock: a count of checks would be no bound at all where the pause between them is short.
bool uclTnif::AwaitErase(const QByteArray &poll)
{
    const qint64 deadline = MonotonicMs() + EraseLimitMs;
    const qint32 pause = Globals::Settings.ClearPollTicks();
    for (;;) {
        m_tickCounter = 0;
        WaitWhile([this, pause, deadline] { return m_tickCounter < pause && !m_cancel && MonotonicMs() < deadline; });
        const bool answered = !m_cancel && Exchange(poll, LinkStatus::WriteWait);
        if (!answered) {
            m_eraseEnd = m_cancel ? EraseEnd::Cancelled : EraseEnd::Unanswered;
            return false;
        }
        if (m_operationCompleted) {
            m_eraseEnd = EraseEnd::Confirmed;
            return true;
        }
        if (MonotonicMs() >= deadline) {
            WriteSerialLog(QStringLiteral("<<< The erase was still running ten minutes after it was sent: its waiting "
                                          "was given up (%1 answered as running) >>>")
                               .arg(QString::fromLatin1(poll)));
            m_eraseEnd = EraseEnd::StillRunning;
            return false;
        }
    }
}

bool uclTnif::BodyDataClear(const LoggerClearPass &)
{
    return ClearWithPolling(QByteArrayLiteral("XC,W,"), QByteArrayLiteral("XC,C,"), ClearStarted);
}

bool uclTnif::PowerDataClear(const LoggerClearPass &)
{
    return ClearWithPolling(QByteArrayLiteral("XY,W,"), QByteArrayLiteral("XY,C,"), ClearStarted);
}

bool uclTnif::DefaultInstrument()
{
    m_cancel = false;
    bool result = Exchange(QByteArrayLiteral("UX,W,"), LinkStatus::WriteWait);
    if (result) {
        result = PollUntilDone(
            QByteArrayLiteral("UX,C,"), LinkStatus::ReadWait,
            pollsWithin(DefaultsPollMilliseconds / ProtocolTickMilliseconds),
            [this] {
                // Five seconds of the clock; the single-shot wakes the wait when nothing else does.
                const QDeadlineTimer deadline(DefaultsPollMilliseconds);
                QTimer wake;
                wake.setSingleShot(true);
                wake.start(DefaultsPollMilliseconds);
                WaitWhile([this, &deadline] { return !deadline.hasExpired() && !m_cancel; });
            },
            [this] { return m_operationCompleted; });
    }
    WriteSerialLog(result ? QStringLiteral("--- Restore Defaults Finished ---")
                          : QStringLiteral("--- Restore Defaults Failed ---"));
    return result;
}

bool uclTnif::BodyPowerOff()
{
    WriteSerialLog(modMain::LoadMessage(PowerOffStarted));
    // The instrument's lines drop as it switches off, which also ends the wait, and a departure may
    // mark the exchange failed after its answer was taken: only a good reply counts, whatever the
    // exchange ended with.
    m_answerReceived = false;
    Exchange(QByteArrayLiteral("RO,W,"), LinkStatus::WriteWait);
    const bool acknowledged = m_answerReceived;
    if (!acknowledged)
        WriteSerialLog(QStringLiteral("<<< Power off not acknowledged >>>"));
    // The ports close and the link resets whatever the instrument answered.
    if (m_mscComm.PortOpen())
        m_mscComm.setPortOpen(false);
    m_irda.setPortOpen(false);
    WaitTicks(PowerOffWaitTicks);
    m_linkState = LinkState::Off;
    m_status = LinkStatus::Idle;
    if (!m_serialComm)
        m_irda.setPortOpen(true);
    WriteSerialLog(modMain::LoadMessage(PowerOffFinished));
    return acknowledged;
}

bool uclTnif::ZeroCal(const QString &GasFlag)
{
    if (!Exchange(QByteArrayLiteral("SZ,W,") + TextCodec::encode(GasFlag), LinkStatus::WriteWait)) {
        LogWithDate(SerialCalibrationFailed);
        return false;
    }
    return PollUntilDone(
        QByteArrayLiteral("SZ,C,"), LinkStatus::WriteWait, pollsWithin(ZeroPollTicks),
        [this] {
            m_tickCounter = 0;
            WaitWhile([this] { return m_tickCounter < ZeroPollTicks && !m_cancel; });
        },
        [this] { return m_zeroResult.size() == CalibrationResultLength; });
}

bool uclTnif::ZeroStatus(qint16 Index) const
{
    return gasPassed(m_zeroResult, Index);
}

bool uclTnif::SpanCal(const QString &GasFlag)
{
    if (Exchange(QByteArrayLiteral("S1,W,") + TextCodec::encode(GasFlag), LinkStatus::WriteWait))
        return true;
    LogWithDate(SerialCalibrationFailed);
    return false;
}

bool uclTnif::SpanStatus(qint16 Index) const
{
    return gasPassed(m_spanResult, Index);
}

bool uclTnif::SetPump(bool Values)
{
    return Exchange(Values ? QByteArrayLiteral("BP,W,1") : QByteArrayLiteral("BP,W,0"),
                    LinkStatus::WriteWait);
}
