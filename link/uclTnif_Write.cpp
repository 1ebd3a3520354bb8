// Writing a record's changed settings and the instrument's clock.

#include "link/uclTnif.h"

#include "core/DateValue.h"
#include "core/Messages.h"
#include "core/TextCodec.h"
#include "core/clsInstrument.h"
#include "link/LogClock.h"
#include "link/SettingWrites.h"

namespace
{
constexpr int UploadStarted = 5536;
constexpr int UploadFinished = 5537;
constexpr int UploadFailed = 5538;
} // namespace

// Once a write has failed every later one is skipped.
void uclTnif::SendWriteAndWait(bool &WriteContinue, const QString &text, bool &AnyWritten)
{
    if (!WriteContinue)
        return;
    if (Exchange(TextCodec::encode(text), LinkStatus::WriteWait))
        AnyWritten = true;
    else
        WriteContinue = false;
}

bool uclTnif::SetInstrument(clsInstrument *iObj)
{
    bool WriteContinue = iObj != nullptr;
    bool AnyWritten = false;
    const DateValue started = DateValue::now();
    const RecordLoan loan(*this, iObj ? iObj : m_instrument);
    if (iObj) {
        m_cancel = false;
        LogWithDate(UploadStarted);

        QString refusal;
        const std::optional<SettingWrites::Plan> plan = SettingWrites::PlanWrites(*iObj, &refusal);
        if (!plan) {
            // Nothing is sent: a value cut to fit would set the instrument to something else.
            WriteContinue = false;
            WriteSerialLog(refusal);
            emit InstMessage(refusal);
        } else {
            const auto writeAll = [&](const QList<SettingWrites::Write> &writes) {
                for (const SettingWrites::Write &w : writes) {
                    SendWriteAndWait(WriteContinue, w.text, AnyWritten);
                    if (WriteContinue && w.clearFlags)
                        w.clearFlags(*iObj);
                }
            };
            writeAll(plan->first);
            // These flags are cleared only when the reply repeats the frame that was sent; a write
            // whose flags stay raised goes out again in the next pass.
            for (int pass = 0; pass < SettingWrites::Plan::Passes; ++pass) {
                for (const SettingWrites::Write &w : plan->passes) {
                    if (!w.pending(*iObj))
                        continue;
                    SendWriteAndWait(WriteContinue, w.text, AnyWritten);
                    if (WriteContinue && m_lastInfraredReply == BuildFrame(TextCodec::encode(w.text), EOT))
                        w.clearFlags(*iObj);
                }
            }
            writeAll(plan->last);
            if (AnyWritten)
                SendWriteAndWait(WriteContinue, SettingWrites::CommitText, AnyWritten);
        }
    }
    if (WriteContinue)
        LogWithDate(UploadFinished, LogClock::ElapsedSince(started));
    else
        LogWithDate(UploadFailed);
    return AnyWritten && WriteContinue;
}

bool uclTnif::SetDateTime(const DateValue &vData)
{
    return Exchange(SettingWrites::ClockWriteText(vData).toLatin1(), LinkStatus::WriteWait);
}
