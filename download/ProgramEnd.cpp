// The program's end with marks of downloads not stored that no record could take: they are tried once
// more, and the user's choice to end without them goes into the serial log.

#include "download/DownloadSequences.h"

QStringList DownloadSequences::MarksOnlyInMemory()
{
    return m_unstored.KeptOnlyInMemory();
}

void DownloadSequences::EndAnsweredWithMarksInMemory(const QStringList &serialNos, bool ends)
{
    const QString marks = serialNos.join(QStringLiteral(", "));
    WriteSerial(ends ? QStringLiteral("<<< The program ends: no record of downloads not stored could keep the mark "
                                      "of %1 >>>")
                           .arg(marks)
                     : QStringLiteral("<<< The program goes on: the mark of %1 is held in memory until a record "
                                      "of downloads not stored takes it >>>")
                           .arg(marks));
}
