// The memory listing file: the "EF,R" multi-frame dump printed page by page as the replies arrive.

#include "link/uclTnif.h"

#include "core/DateValue.h"
#include "core/FileSave.h"
#include "core/Messages.h"
#include "link/DumpMessages.h"
#include "link/LogClock.h"

#include <QDir>

namespace
{
const QString Crlf = QStringLiteral("\r\n");
} // namespace

// The listing goes to a temporary file beside the target, which replaces it only when every page was
// written: a full disk leaves the listing of an earlier dump as it was. False when the instrument did
// not send the whole dump or the listing could not be written (said in the serial log).
bool uclTnif::GetRomDump2(const QString &FileNames)
{
    const DateValue started = Now();
    WriteSerialLog(modMain::LoadMessage(DumpMessages::Started, started), started);

    FileSave::WholeFile listing(FileNames);
    if (!listing.Open()) {
        WriteSerialLog(QStringLiteral("<<< Dump list file cannot be written: %1 (%2) >>>")
                           .arg(QDir::toNativeSeparators(FileNames), listing.Reason()));
        m_status = LinkStatus::ConnectedIdle;
        return false;
    }
    listing.Write((QStringLiteral(";\tVQ-3500 Data Logger Program") + Crlf +
                   QStringLiteral(";\tFlush ROM Dump (EF) List ") + started.toGeneralDate() + Crlf +
                   QStringLiteral(";\tQuorlex Co.,Ltd.") + Crlf + Crlf)
                      .toLatin1());

    m_dumpPageIndex = 0;
    m_dumpPageLines.fill(QString());
    m_dumpPageAddresses.fill(0);

    // The pages are printed from the reception while the exchange runs.
    m_dumpList = &listing;
    m_cancel = false;
    Exchange(QByteArrayLiteral("EF,R,"), LinkStatus::MultiFrame);

    // A page the reply left part-filled is completed with erased lines.
    if (m_dumpPageIndex != 0) {
        for (size_t i = size_t(m_dumpPageIndex); i < m_dumpPageLines.size(); ++i) {
            m_dumpPageLines[i] = QString(32, QLatin1Char('F'));
            m_dumpPageAddresses[i] = m_dumpPageAddresses[i - 1] + 16;
        }
        PrintDumpPage();
    }
    m_dumpList = nullptr;
    listing.Write(
        (Crlf + QStringLiteral(";\tTotal Download Time = ") + LogClock::ElapsedSince(started) + Crlf).toLatin1());
    const bool written = listing.Commit();
    if (!written)
        WriteSerialLog(QStringLiteral("<<< Dump list file cannot be written: %1 (%2) >>>")
                           .arg(QDir::toNativeSeparators(FileNames), listing.Reason()));

    if (m_status == LinkStatus::Done && written)
        return true;
    if (m_status != LinkStatus::Done)
        m_status = LinkStatus::ConnectedIdle;
    return false;
}
