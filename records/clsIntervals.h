#pragma once

#include "records/LogRecords.h"
#include "records/clsInterval.h"

#include <functional>

// The interval trends of one memory image: one record per log header met on the walk round the
// interval-trend ring, keyed by the header's own image offset ("262144 L" for a header at the area's
// first byte). The samples of every log go to its trend data file.
class clsIntervals : public LogRecordCollection<clsInterval>
{
  public:
    // Walks the ring from its oldest page as the range search gives it: headers start records,
    // data sections fill them, trailers close them. False for an empty area, a missing image, and a
    // walk that ended on a damaged section, an unmakeable folder or an unwritable trend file (a line
    // in FailLine says which); the records decoded so far stay. The progress callback, when set, hears
    // of every page walked; the walk itself never processes window events.
    bool ReadBinaryLog(const ImageSource &source) override;

    // Pages walked so far and the pages of the area (a walk may pass fewer, or wrap round once).
    using Progress = std::function<void(int pagesWalked, int areaPages)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Takes one text line of a trend log (record lines "/" + log number, type and fields; other lines
    // continue the last record) into the record of its log number, made when new. False when the line
    // is rejected; with TestFlag nothing is stored and a rejected line is added to FailLine.
    bool SetDatas(const QString &vData, bool TestFlag);
    // A value text of a gas of the record: its number, or by its first three letters OVE Full, MAX
    // Max, MIN Min, WAR Warning, ALR Alarm, STE Stel, TWA Twa; 0 otherwise.
    static float TextToValue(const clsInterval &record, qint16 gas, const QString &text);

  private:
    bool Dispatch(clsInterval &record, const QString &type, const QString &line, bool test, bool compress);
    Progress m_progress;
    QString m_lastLogNo;
    QString m_lastType;
};
