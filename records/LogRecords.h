#pragma once

#include "records/IdentityLines.h"
#include "records/ImageFile.h"
#include "records/LogRecord.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// What every log collection offers whatever its item class: the link's reader call hands the memory
// image to a collection through this interface and the download sequences read the items back.
class clsLogRecords
{
  public:
    virtual ~clsLogRecords() = default;

    // Decodes the collection's area of the memory image (the file at a path, or an image held in memory)
    // into items. False when the area could not be read to its end; the items decoded before the failure
    // stay, and a record whose block failed to decode keeps Error set (so Update leaves it out).
    virtual bool ReadBinaryLog(const ImageSource &source) = 0;

    virtual qint32 Count() const = 0;
    // The item at a 1-based position, or nullptr.
    virtual std::shared_ptr<clsLogRecord> Record(qint32 position) const = 0;

    // The logs the items make as the user sees them, each stored whole in one transaction (StoreIn of
    // each of its items, in order): every item is a log of its own, unless the kind stores all its
    // items under the one row of the instrument it is given.
    virtual qint32 LogCount() const { return Count(); }
    // The items of log n (1 to LogCount), in collection order; none for another n.
    virtual std::vector<std::shared_ptr<clsLogRecord>> LogItems(qint32 log) const
    {
        if (log < 1 || log > LogCount())
            return {};
        return {Record(log)};
    }
    virtual void Clear() = 0;

    // The instrument handed to every record Add makes (not owned; nullptr for none).
    clsInstrument *Instruments() const { return m_instruments; }
    void setInstruments(clsInstrument *instrument) { m_instruments = instrument; }
    QString MessageString() const { return m_messageString; }
    void setMessageString(const QString &text) { m_messageString = text; }
    QString FailLine() const { return m_failLine; }
    void setFailLine(const QString &text) { m_failLine = text; }

  protected:
    // Adds one line to FailLine, CR LF between lines.
    void AppendFailLine(const QString &line)
    {
        m_failLine += m_failLine.isEmpty() ? line : QStringLiteral("\r\n") + line;
    }

  private:
    clsInstrument *m_instruments = nullptr;
    QString m_messageString;
    QString m_failLine;
};

// The keyed item store of one log kind: items in insertion order under unique text keys, reached by
// key or by 1-based position. Items are shared, so an item a caller holds stays valid after it leaves
// the collection. SeqNoArg is the width of Add's sequence number (16-bit in the history collection);
// WithMessageList gives the collection the identity lines of the new-data notice, which Clear empties.
template <class RecordT, class SeqNoArg = qint32, bool WithMessageList = true>
class LogRecordCollection : public clsLogRecords
{
  public:
    using ItemPtr = std::shared_ptr<RecordT>;

  private:
    struct Entry {
        QString key; // the key the item was added under
        ItemPtr item;
    };

  public:
    // A new cleared item with the key and sequence number, given Instruments when that is set. A key
    // already present is refused: nullptr, and the collection is unchanged.
    ItemPtr Add(const QString &key, SeqNoArg seqNo)
    {
        if (IndexOf(key) >= 0)
            return nullptr;
        auto item = std::make_shared<RecordT>();
        item->setKey(key);
        item->setSeqNo(static_cast<qint32>(seqNo));
        if (Instruments())
            item->setInstrument(Instruments());
        m_entries.push_back({key, item});
        return item;
    }

    // The item under the key or at the 1-based position; nullptr when there is none.
    ItemPtr Item(const QString &key) const
    {
        const qsizetype i = IndexOf(key);
        return i < 0 ? nullptr : m_entries[static_cast<size_t>(i)].item;
    }
    ItemPtr Item(qint32 position) const
    {
        if (position < 1 || position > Count())
            return nullptr;
        return m_entries[static_cast<size_t>(position - 1)].item;
    }

    qint32 Count() const override { return static_cast<qint32>(m_entries.size()); }
    std::shared_ptr<clsLogRecord> Record(qint32 position) const override { return Item(position); }

    // False when there is no such item.
    bool Remove(const QString &key)
    {
        const qsizetype i = IndexOf(key);
        if (i < 0)
            return false;
        m_entries.erase(m_entries.begin() + i);
        return true;
    }
    bool Remove(qint32 position)
    {
        if (position < 1 || position > Count())
            return false;
        m_entries.erase(m_entries.begin() + (position - 1));
        return true;
    }

    // Empties the identity lines (where the kind keeps them), then removes every item, last first.
    // Instruments, FailLine, MessageString and the selected key stay.
    void Clear() override
    {
        if constexpr (WithMessageList)
            m_messages.Clear();
        while (!m_entries.empty())
            m_entries.pop_back();
    }

    // For-each over the items in insertion order.
    class const_iterator
    {
      public:
        using Inner = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(Inner it) : m_it(it) {}
        const ItemPtr &operator*() const { return m_it->item; }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_it != other.m_it; }

      private:
        Inner m_it;
    };
    const_iterator begin() const { return const_iterator(m_entries.begin()); }
    const_iterator end() const { return const_iterator(m_entries.end()); }

    // Keeps the item's key ("" for none). The get answers nullptr for none, and also when the kept key
    // no longer names an item.
    void setSelectedItem(const ItemPtr &item) { m_selectedKey = item ? item->Key() : QString(); }
    ItemPtr SelectedItem() const { return m_selectedKey.isEmpty() ? nullptr : Item(m_selectedKey); }

    const IdentityLines &MessageList() const { return m_messages; }
    // Whether the image readers announce an instrument not met before in MessageString; off at first.
    void setNewDataNotice(bool on) { m_messages.setNoticeOn(on); }

  protected:
    // The item under the key, made with Add(key, 0) when the key is new: the image readers' way to
    // reach the record of a block, so one block never makes two records.
    ItemPtr ItemForBlock(const QString &key)
    {
        if (ItemPtr existing = Item(key))
            return existing;
        return Add(key, 0);
    }

    // After a block was decoded into the item: announces an instrument not met before, while the
    // collection's new-data notice is on.
    void NoteNewData(const RecordT &item, const QString &kindText)
    {
        if constexpr (WithMessageList) {
            const QString line =
                IdentityLines::FormatIdentityLine(item.GasBaseInfo(BaseInfoField::SerialNo).toString(),
                                                  item.GasBaseInfo(BaseInfoField::StationID).toString(),
                                                  item.GasBaseInfo(BaseInfoField::UserID).toString());
            if (const QString notice = m_messages.NewDataNotice(line, kindText); !notice.isEmpty())
                setMessageString(notice);
        }
    }

  private:
    qsizetype IndexOf(const QString &key) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key == key)
                return static_cast<qsizetype>(i);
        return -1;
    }

    std::vector<Entry> m_entries;
    QString m_selectedKey;
    IdentityLines m_messages;
};
