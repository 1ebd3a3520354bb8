#pragma once

#include "testsupport/LogImageBuilder.h"

#include <QByteArray>
#include <QtGlobal>

// A memory image holding chosen event and history blocks: the common log block header, two bytes
// nobody reads, a list of entries and, unless left out, the end mark FF.
class EventImageBuilder : public LogImageBuilder
{
  public:
    using LogImageBuilder::LogImageBuilder;

    static constexpr qint32 AlarmEventArea = 0x50000;
    static constexpr qint32 TroubleEventArea = 0x60000;
    static constexpr qint32 HistoryArea = 0x70000;

    static qint32 BlockOffset(qint32 area, int block) { return area + block * PageSize; }

    // Writes block `block` (0 to 255) of the area: zeros, the header, two zero bytes, the entry bytes
    // as given, then FF when endMark is set. Returns the block's offset.
    qint32 PutBlock(qint32 area, int block, const Header &header, const QByteArray &entries,
                    bool endMark = true);

    // Event entries: gas byte 70 hex + gas, instrument state number.
    static QByteArray EventEntry(quint8 gasByte, quint8 status);
    // History entries: 60 hex + gas with before and after; 70 hex + gas with a judge byte besides.
    static QByteArray CalibrationEntry(quint8 code, quint16 before, quint16 after);
    static QByteArray BumpEntry(quint8 code, quint16 before, quint16 after, quint8 judge);
};
