/*
 * Checks the keyed collections and the identity lines they use. Items are reached by key and
 * 1-based position, duplicate keys are refused and removed items stay valid. Add hands over the
 * instrument, and Clear keeps the collection's own values. Identity lines are formatted in fixed
 * columns, held up to SlotCount, and trigger a notice once per instrument.
 */
#include "records/LogRecords.h"

#include "core/clsInstrument.h"
#include "records/clsPowerEvents.h"
#include "records/clsSnapShots.h"

#include <gtest/gtest.h>

TEST(LogCollection, KeysPositionsAndAbsentItems)
{
    clsPowerEvents events;
    const auto first = events.Add(QStringLiteral("0 L"), 0);
    const auto second = events.Add(QStringLiteral("256 L"), 5);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->SeqNo(), 5);
    EXPECT_EQ(events.Item(1), first);
    EXPECT_EQ(events.Item(QStringLiteral("256 L")), second);
    // An unknown key, an empty key, position 0, a position past Count (2 here) and a negative
    // position all answer nullptr.
    for (const auto &absent : {events.Item(QStringLiteral("512 L")), events.Item(QString()), events.Item(0),
                               events.Item(3), events.Item(-1)})
        EXPECT_EQ(absent, nullptr);

    // The duplicate is refused without touching the existing item, which keeps SeqNo 0 rather than
    // 1.
    EXPECT_EQ(events.Add(QStringLiteral("0 L"), 1), nullptr);
    EXPECT_EQ(events.Count(), 2);
    EXPECT_EQ(events.Item(1)->SeqNo(), 0);

    std::vector<QString> keys;
    // Range-for runs over const_iterator, which yields the items in insertion order.
    for (const auto &item : events)
        keys.push_back(item->Key());
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("0 L"), QStringLiteral("256 L")}));

    EXPECT_FALSE(events.Remove(QStringLiteral("9 L")));
    EXPECT_FALSE(events.Remove(3));
    // Removing position 1 shifts the second item down to position 1.
    EXPECT_TRUE(events.Remove(1));
    EXPECT_EQ(events.Item(1), second);
    EXPECT_TRUE(events.Remove(QStringLiteral("256 L")));
    EXPECT_EQ(events.Count(), 0);
    // The caller's shared_ptr keeps the removed item alive.
    EXPECT_EQ(first->Key(), QStringLiteral("0 L")); // a removed item stays valid for its holder
}

TEST(LogCollection, AddHandsOverTheInstrumentWhenThereIsOne)
{
    clsSnapShots shots;
    // Before setInstruments, Add leaves the record's instrument nullptr.
    EXPECT_EQ(shots.Add(QStringLiteral("a"), 0)->Instrument(), nullptr);
    clsInstrument instrumentRecord;
    clsInstrument *instrument = &instrumentRecord;
    shots.setInstruments(instrument);
    EXPECT_EQ(shots.Add(QStringLiteral("b"), 0)->Instrument(), instrument);
}

TEST(LogCollection, ClearKeepsTheCollectionsOwnValues)
{
    clsPowerEvents events;
    clsInstrument instrumentRecord;
    clsInstrument *instrument = &instrumentRecord;
    events.setInstruments(instrument);
    events.setFailLine(QStringLiteral("line"));
    events.setMessageString(QStringLiteral("notice"));
    events.setSelectedItem(events.Add(QStringLiteral("0 L"), 0));
    events.Add(QStringLiteral("256 L"), 0);
    events.Clear();
    EXPECT_EQ(events.Count(), 0);
    EXPECT_EQ(events.Instruments(), instrument);
    EXPECT_EQ(events.FailLine(), QStringLiteral("line"));
    EXPECT_EQ(events.MessageString(), QStringLiteral("notice"));
    // Clear removed the item, so the kept key finds nothing.
    EXPECT_EQ(events.SelectedItem(), nullptr); // the kept key names no item any more

    events.Add(QStringLiteral("0 L"), 0);
    // A new item under the same key is found again as the selected item.
    EXPECT_EQ(events.SelectedItem(), events.Item(1)); // the key was kept
    events.setSelectedItem(nullptr);
    EXPECT_EQ(events.SelectedItem(), nullptr);
}

TEST(IdentityLines, FormatsThreeFixedColumns)
{
    struct Case {
        const char *serial, *station, *user, *expected;
    };
    // The first two cases show columns of 12, 10 and 10 characters: a longer serial is cut to its
    // first 12 and shorter values are padded with spaces; empty inputs give spaces alone.
    const Case cases[] = {
        {"1234567890ABCDEFGHIJ", "ST", "US", "1234567890ABST        US        "},
        {"SN123", "ABC", "USER", "SN123       ABC       USER      "},
        {"", "", "", "                             "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IdentityLines::FormatIdentityLine(QLatin1String(c.serial), QLatin1String(c.station),
                                                    QLatin1String(c.user)),
                  QLatin1String(c.expected));
}

TEST(IdentityLines, LookupAndFullList)
{
    IdentityLines lines;
    lines.AddMessageLine(QStringLiteral("SN1 A B"));
    // Lookup ignores surrounding spaces but is case-sensitive.
    EXPECT_TRUE(lines.HasMessageLine(QStringLiteral("  SN1 A B  ")));
    EXPECT_FALSE(lines.HasMessageLine(QStringLiteral("sn1 a b")));
    // This fills the remaining SlotCount-1 slots; once all are used, a further line is dropped.
    for (int i = 1; i < IdentityLines::SlotCount; ++i)
        lines.AddMessageLine(QStringLiteral("L%1").arg(i));
    lines.AddMessageLine(QStringLiteral("dropped"));
    EXPECT_FALSE(lines.HasMessageLine(QStringLiteral("dropped")));
    EXPECT_TRUE(lines.HasMessageLine(QStringLiteral("L99")));
    lines.Clear();
    EXPECT_FALSE(lines.HasMessageLine(QStringLiteral("L99")));
}

TEST(IdentityLines, NoticeOnceForEachInstrument)
{
    IdentityLines lines;
    // While the notice is off, no notice is given and nothing is remembered.
    EXPECT_EQ(lines.NewDataNotice(QStringLiteral("SN"), QStringLiteral("Power Events")), QString());
    EXPECT_EQ(lines.Slot(0), QString()) << "nothing is remembered while the notice is off";
    lines.setNoticeOn(true);
    const QString notice = lines.NewDataNotice(QStringLiteral("SN"), QStringLiteral("Power Events"));
    // The same line a second time gives no notice, and only slot 0 is filled.
    const QString again = lines.NewDataNotice(QStringLiteral("SN"), QStringLiteral("Power Events"));
    EXPECT_EQ(notice, QStringLiteral("New Data! Name - Power Events"));
    EXPECT_EQ(again, QString());
    EXPECT_EQ(lines.Slot(0), QStringLiteral("SN"));
    EXPECT_EQ(lines.Slot(1), QString());
}
