#pragma once

#include "records/MarkedBlockCollection.h"
#include "records/TextLines.h"
#include "records/TrendText.h"

// The collection of an event kind: after a block's header, one event per two-byte entry up to the
// end mark FF.
template <class EventRecordT> class EventLogCollection : public MarkedBlockCollection<EventRecordT>
{
  public:
    // One text line of an event log: columns 1-2 the log number (its record made when new), 3-4 the
    // code: identity ("CA"/"DA", taken here), serial and count, gas definitions, date, or an event.
    // False for a line of 20 characters or fewer, a log number that is no number, a line too short for
    // its code or one its parser rejects; with TestFlag nothing is stored and a rejected line is added
    // to FailLine.
    bool SetDatas(const QString &vData, bool TestFlag)
    {
        const QString line = vData.size() > 20 ? TextLines::FilterPrintable(vData) : QString();
        const bool accepted = vData.size() > 20 && TakeLine(line, TestFlag);
        if (TestFlag && !accepted)
            this->setFailLine(this->FailLine() + QStringLiteral("\r\n") + line);
        return accepted;
    }

  protected:
    using MarkedBlockCollection<EventRecordT>::MarkedBlockCollection;

    bool TakeLine(const QString &line, bool test)
    {
        if (!TrendText::Numeric(line.left(2)))
            return false;
        const QString key = line.left(2) + QStringLiteral(" L");
        auto record = this->Item(key);
        if (!record)
            record = this->Add(key, 0);
        const QString code = line.mid(2, 2);
        const QChar letter = QLatin1Char(EventRecordT::TextCode);
        if (code.size() < 2 || code.at(0) != letter)
            return true;
        const QChar kind = code.at(1);
        if (kind == QLatin1Char('A')) {
            if (line.size() < 24)
                return false;
            if (!test) {
                record->setGasBaseInfo(BaseInfoField::UserID, line.mid(4, 10));
                record->setGasBaseInfo(BaseInfoField::StationID, line.mid(14, 10));
            }
            return true;
        }
        if (kind == QLatin1Char('B'))
            return line.size() >= 16 && record->SetSerialLine(line, test);
        if (kind == QLatin1Char('C'))
            return line.size() >= 24 && record->SetGasLine(line, test);
        if (kind == QLatin1Char('D'))
            return line.size() >= 24 && record->SetDateLine(line, test);
        if (kind.isDigit() && kind.digitValue() <= (EventRecordT::TextCode == 'C' ? 4 : 5))
            return line.size() >= EventRecordT::EventLineLength && record->SetEventLine(line, test);
        return true; // a code nobody reads
    }

    bool ReadEntries(EventRecordT &record, const QByteArray &block, qint16 &st) override
    {
        // An entry position past the block is no end mark: SetData then fails on it.
        while (ImageValues::Byte(block, st) != quint8(0xFF)) {
            if (!record.SetData(block, st))
                return false;
        }
        return true;
    }
};
