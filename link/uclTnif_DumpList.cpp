// The memory listing file: the "EF,R" multi-frame dump printed page by page as the replies arrive.

#include "link/uclTnif.h"

#include "core/DateValue.h"
#include "core/Messages.h"
#include "link/DumpMessages.h"
#include "link/LogClock.h"

#include <QFile>

namespace
{
const QString Crlf = QStringLiteral("\r\n");
} // namespace

bool uclTnif::GetRomDump2(const QString &FileNames)
{
    const DateValue started = Now();
    WriteSerialLog(modMain::LoadMessage(DumpMessages::Started, started), started);

    delete m_dumpListFile;
    m_dumpListFile = new QFile(FileNames);
    if (!m_dumpListFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        WriteSerialLog(QStringLiteral("<<< Dump list file cannot be written: %1 >>>").arg(FileNames));
        delete m_dumpListFile;
        m_dumpListFile = nullptr;
        m_status = LinkStatus::ConnectedIdle;
        return false;
    }
    m_dumpListFile->write((QStringLiteral(";\tVQ-3500 Data Logger Program") + Crlf +
                           QStringLiteral(";\tFlush ROM Dump (EF) List ") + started.toGeneralDate() + Crlf +
                           QStringLiteral(";\tQuorlex Co.,Ltd.") + Crlf + Crlf)
                              .toLatin1());

    m_dumpPageIndex = 0;
    m_dumpPageLines.fill(QString());
    m_dumpPageAddresses.fill(0);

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
    m_dumpListFile->write(
        (Crlf + QStringLiteral(";\tTotal Download Time = ") + LogClock::ElapsedSince(started) + Crlf)
            .toLatin1());
    m_dumpListFile->close();
    delete m_dumpListFile;
    m_dumpListFile = nullptr;

    if (m_status == LinkStatus::Done)
        return true;
    m_status = LinkStatus::ConnectedIdle;
    return false;
}
