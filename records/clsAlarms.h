#pragma once

#include "records/LogRecords.h"
#include "records/clsAlarm.h"

#include <QFile>

// The alarm trends of one memory image: one record per used block of the alarm-trend area, keyed by
// the block's image offset ("65536 L" for the first block), oldest first.
class clsAlarms : public LogRecordCollection<clsAlarm>
{
  public:
    // Walks the ring of ten blocks from its oldest block as the range search gives it; an area whose
    // ten blocks all hold data is walked from its first block to its last. Each used block gives its
    // header to the record of its key and the 720 samples of the block its log number names to the
    // log's trend file. False for an empty area, a missing image and a block that failed (a header
    // that does not decode, a log number that names no block of the area, a trend file that cannot be
    // written; a line in FailLine says which); the records decoded so far stay.
    bool ReadBinaryLog(const ImageSource &source) override;

    // Takes one text line of a trend log (record lines "/" + log number, type and fields; other lines
    // continue the last record) into the record of its log number, made when new. False when the line
    // is rejected; with TestFlag nothing is stored and a rejected line is added to FailLine.
    bool SetDatas(const QString &vData, bool TestFlag);

  private:
    bool Dispatch(clsAlarm &record, const QString &type, const QString &line, bool test, bool compress);
    QString m_lastLogNo;
    QString m_lastType;
    bool ReadBlock(QIODevice &image, qint32 offset, const QByteArray &block);
    QString m_why;
};
