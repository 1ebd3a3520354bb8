// Reading the instrument into a record: the whole read-command table, the latest calibration and
// single reads. What each reply stores is the reply parser's work; these only send, wait and judge the
// outcome by Status. Each lends the link its record only while it runs.

#include "link/uclTnif.h"

#include "core/InstrumentGas.h"
#include "core/clsInstrument.h"

namespace
{
constexpr int RomNoLastSlot = 4;
constexpr float NoValue = -101.0f;
} // namespace

// An exchange needs the instrument: outside the connected state no reply time-out runs, so a
// request sent after the instrument has gone would wait for ever. It fails at once instead.
bool uclTnif::Exchange(const QByteArray &commandText, qint32 waitStatus)
{
    if (!Connected()) {
        m_status = LinkStatus::Failed;
        return false;
    }
    return SendAndWait(commandText, waitStatus) == LinkStatus::Done;
}

// One read exchange; progress texts the record carries are relayed while it waits.
bool uclTnif::ReadExchange(const QByteArray &command, bool latestHistory)
{
    if (!Connected()) {
        m_status = LinkStatus::Failed;
        return false;
    }
    if (!BeginRequest())
        return false;
    m_status = LinkStatus::ReadWait;
    DataSend(BuildFrame(command, EOT), true);
    WaitWhile([this, latestHistory] {
        if (m_instrument && !m_instrument->MessageString().isEmpty()) {
            const QString text = m_instrument->MessageString();
            m_instrument->setMessageString(QString());
            if (latestHistory)
                emit InterMessage(text);
            else
                emit InstMessage(text);
        }
        return m_status == LinkStatus::ReadWait;
    });
    return m_status == LinkStatus::Done;
}

// The read commands of slots 0..lastSlot in order into the record; false at the first failed read.
bool uclTnif::ReadTableSlots(clsInstrument &record, int lastSlot)
{
    m_cancel = false;
    const RecordLoan loan(*this, &record);
    record.setFailLine(QString());
    const auto &table = ReadCommandTable();
    for (int slot = 0; slot <= lastSlot; ++slot) {
        if (!table[size_t(slot)].isEmpty() && !ReadExchange(table[size_t(slot)], false))
            return false;
    }
    return true;
}

bool uclTnif::GetInstrument(clsInstrument *iObj)
{
    if (!iObj)
        return false;
    iObj->ClearDatas();
    return ReadTableSlots(*iObj, ReadCommandSlots - 1);
}

bool uclTnif::GetRomNo(clsInstrument *iObj)
{
    return iObj && ReadTableSlots(*iObj, RomNoLastSlot);
}

bool uclTnif::GetLatestHistory(clsInstrument *iObj)
{
    if (!iObj)
        return false;
    const RecordLoan loan(*this, iObj);
    if (ReadExchange(QByteArrayLiteral("SO,R,"), true))
        return true;
    m_status = LinkStatus::ConnectedIdle;
    return false;
}

bool uclTnif::GetInstPart(const QByteArray &strCmd, clsInstrument *iObj)
{
    if (!iObj || m_linkState == LinkState::Off)
        return false;
    m_cancel = false;
    const RecordLoan loan(*this, iObj);
    iObj->setFailLine(QString());
    return ReadExchange(strCmd, false);
}

bool uclTnif::GetGasInfo(clsInstrument *iObj)
{
    const bool ok = GetInstPart(QByteArrayLiteral("GJ,R,"), iObj);
    if (!ok) {
        m_status = LinkStatus::ConnectedIdle;
        if (iObj)
            iObj->SetGasDefinition(0, GasDefinition::Empty());
    }
    return ok;
}

bool uclTnif::GetAutoCalDensty(clsInstrument *iObj)
{
    const bool ok = GetInstPart(QByteArrayLiteral("SA,R,"), iObj);
    if (!ok) {
        m_status = LinkStatus::ConnectedIdle;
        if (iObj)
            iObj->setAutoCalib(0, NoValue);
    }
    return ok;
}
