// A download stores each log whole or not at all: the power events of every block are one log, stored
// in one transaction, so a store that refuses one of them part-way keeps none of the log's rows, and the
// Download page counts it as the one log the user sees.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "testsupport/LogImageBuilder.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

constexpr int ManyPowerEvents = 128;

// Power events in the first blocks, each a minute apart, numbered from 1; no snap shots.
QByteArray PowerEventsOnly(int events)
{
    LogImageBuilder image;
    for (int block = 0; block < events; ++block)
        image.PutPowerEvent(block, quint16(block + 1),
                            LogImageBuilder::Date(2024, 4, 1, 8 + block / 60, block % 60, 0),
                            quint8(block % 2));
    return image.Bytes();
}

// The store refuses the 65th event, as a full disk or a damaged page would refuse a write part-way.
constexpr const char *RefuseTheSixtyFifth =
    "Create Trigger RefuseEvent Before Insert On Power_Event "
    "When NEW.LogCnt = 65 Begin Select RAISE(ABORT, 'event refused'); End;";

TEST(WholeLogs, APowerEventsLogRefusedPartWayLeavesNoneOfItsRowsAndCountsAsOneLog)
{
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.setMemory(PowerEventsOnly(ManyPowerEvents));
    ASSERT_TRUE(r.Connect());
    {
        Db store;
        ASSERT_TRUE(store.Open(Globals::DatabasePath) &&
                    store.Execute(QString::fromLatin1(RefuseTheSixtyFifth)))
            << store.LastError().toStdString();
    }

    r.w->downloadPage()->cmdDown[2]->click(); // Download Logger Data

    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 7"), 0);
    ExpectInfoInOrder(r, {{5471, Rose}, {5458, Green}, {5460, Red}});
    const QStringList notStored = r.InfoTexts().filter(QStringLiteral("logs read were not stored"));
    ASSERT_EQ(notStored.size(), 1) << Dump(r.InfoLines()).toStdString();
    EXPECT_TRUE(notStored[0].startsWith(QStringLiteral("1 of the 1 logs read were not stored: ") +
                                        Globals::DatabasePath))
        << notStored[0].toStdString();
    EXPECT_TRUE(notStored[0].contains(QStringLiteral("event refused"))) << notStored[0].toStdString();
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), 1);

    // With the store taking them again, the next download stores the whole log.
    {
        Db store;
        ASSERT_TRUE(store.Open(Globals::DatabasePath) &&
                    store.Execute(QStringLiteral("Drop Trigger RefuseEvent;")));
    }
    r.w->downloadPage()->cmdDown[2]->click();
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), ManyPowerEvents);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 7"), 1);
    EXPECT_EQ(Count(r, "Select Count(Distinct Dates) As N From Power_Event"), ManyPowerEvents);
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), 1);
}

} // namespace
