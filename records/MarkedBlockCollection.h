#pragma once

#include "records/ImageAreas.h"
#include "records/ImageFile.h"
#include "records/ImageValues.h"
#include "records/LogRecords.h"

// The collection of a kind whose area of the memory image holds one log block per 256 bytes: a used
// block (EE EE) gives the record of its key the block's header, then the kind reads the entry list
// that follows the two bytes after the header.
template <class RecordT, class SeqNoArg = qint32, bool WithMessageList = true>
class MarkedBlockCollection : public LogRecordCollection<RecordT, SeqNoArg, WithMessageList>
{
  public:
    // Examines every block of the area in order. A block already met under its key is decoded into
    // the same record again. A missing file, a block cut by the end of the image or a block that fails
    // to decode ends the read: false, with a line in FailLine; the failed record has Error set, the
    // records before it stay. Blocks wholly past the end of a short image count as unused.
    bool ReadBinaryLog(const ImageSource &source) override
    {
        ImageFile image;
        if (!image.Open(source)) {
            this->AppendFailLine(QStringLiteral("%1: %2").arg(m_kindText, image.ErrorString()));
            return false;
        }
        const auto fail = [this](qint64 offset, const QString &why) {
            this->AppendFailLine(
                QStringLiteral("%1 %2: %3").arg(m_kindText, ImageArea::BlockKey(offset), why));
            return false;
        };
        for (qint64 offset = m_area.first; offset < m_area.last; offset += ImageArea::BlockSize) {
            int present = 0;
            const QByteArray block = image.Read(offset, ImageArea::BlockSize, &present);
            if (image.Failed())
                return fail(offset, image.ErrorString());
            if (present < 2 || ImageValues::BE16(block, 0) != 0xEEEE)
                continue;
            if (present < ImageArea::BlockSize)
                return fail(offset, QStringLiteral("the image file ends inside the block"));

            const auto record = this->ItemForBlock(ImageArea::BlockKey(offset));
            qint16 st = 0;
            if (!record->SetHeader(block, st))
                return fail(offset, record->LastFailure());
            st = static_cast<qint16>(st + 2); // two bytes between the header and the entries
            if (!ReadEntries(*record, block, st))
                return fail(offset, record->LastFailure());
            this->NoteNewData(*record, m_kindText);
        }
        return true;
    }

  protected:
    MarkedBlockCollection(const ImageArea::Range &area, const QString &kindText)
        : m_area(area), m_kindText(kindText)
    {
    }

    // Decodes the entry list that starts at st into the record; false (the record's Error set) when
    // the block is damaged.
    virtual bool ReadEntries(RecordT &record, const QByteArray &block, qint16 &st) = 0;

  private:
    ImageArea::Range m_area;
    QString m_kindText;
};
