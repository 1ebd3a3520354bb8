// When a download's logs are on disk: the logger is cleared after a download, so from then on the
// store holds the only copy. Its last commit, the rollback journal's removal included, must be synced
// into the folder before the clear command leaves and before the Clear question is asked. The store's
// file calls are recorded as SQLite makes them, on the real sequences.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "download/DownloadPage.h"
#include "testsupport/StoreCallRecorder.h"

#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

// What the store's calls and files show at one moment.
struct StoreMoment {
    bool seen = false;
    QString calls;          // the store's calls so far, for the failure's message
    int storeWrites = 0;    // writes into VQ3500.mdb
    int journalRemovals = 0;
    int removalsWithoutFolderSync = 0;
    bool lastWriteThenFolderSynced = false; // the removal after the last write synced the folder
    bool journalLeft = true;
    qint64 snapShots = -1;
    qint64 powerEvents = -1;
};

StoreMoment LookAtStore(const Rig &r, const StoreCallRecorder &recorder)
{
    StoreMoment m;
    m.seen = true;
    const QString store = Globals::DatabasePath;
    const QString journal = store + QStringLiteral("-journal");
    const QList<StoreCallRecorder::Call> calls = recorder.Calls();
    m.calls = recorder.Describe(QFileInfo(store).absolutePath() + QLatin1Char('/'));
    for (const StoreCallRecorder::Call &call : calls) {
        if (call.kind == StoreCallRecorder::Call::Kind::Write && call.path == store) {
            ++m.storeWrites;
            m.lastWriteThenFolderSynced = false;
        } else if (call.kind == StoreCallRecorder::Call::Kind::Delete && call.path == journal) {
            ++m.journalRemovals;
            m.removalsWithoutFolderSync += call.folderSynced ? 0 : 1;
            if (m.storeWrites > 0)
                m.lastWriteThenFolderSynced = call.folderSynced;
        }
    }
    m.journalLeft = QFileInfo::exists(journal);
    // Read through a connection of its own: what another program (or the next start) finds.
    m.snapShots = Count(r, "Select Count(*) As N From SnapShot");
    m.powerEvents = Count(r, "Select Count(*) As N From Power_Event");
    return m;
}

void ExpectDownloadOnDisk(const StoreMoment &m, const char *moment)
{
    SCOPED_TRACE(moment);
    ASSERT_TRUE(m.seen) << "the moment never came";
    EXPECT_GT(m.storeWrites, 0) << "the download wrote into the store";
    EXPECT_TRUE(m.lastWriteThenFolderSynced) << "the last commit's journal removal was synced into the folder\n"
                                             << m.calls.toStdString();
    EXPECT_EQ(m.removalsWithoutFolderSync, 0) << "every commit syncs the folder\n" << m.calls.toStdString();
    EXPECT_FALSE(m.journalLeft);
    EXPECT_EQ(m.snapShots, SampleSnapShots);
    EXPECT_EQ(m.powerEvents, SamplePowerEvents);
}

// Looks at the store as the instrument receives its first clear command.
void LookAtClear(Rig &r, const StoreCallRecorder &recorder, StoreMoment &atClear)
{
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&r, &recorder, &atClear](const QByteArray &request) {
        if (request.startsWith("XC,W,") && !atClear.seen)
            atClear = LookAtStore(r, recorder);
    });
}

TEST(StoreOnDisk, TheAutomaticModesDownloadIsOnDiskBeforeTheClearIsSent)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    StoreCallRecorder recorder;
    ASSERT_TRUE(recorder.Active());
    StoreMoment atClear;
    LookAtClear(r, recorder, atClear);

    ASSERT_TRUE(r.Connect());

    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    ExpectDownloadOnDisk(atClear, "as the clear command arrives");
}

TEST(StoreOnDisk, ADownloadIsOnDiskBeforeTheClearQuestionAndBeforeTheClearIsSent)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    StoreCallRecorder recorder;
    ASSERT_TRUE(recorder.Active());
    StoreMoment atQuestion;
    StoreMoment atClear;
    const QString clearTitle = modMain::LoadMessage(5344);
    r.prompts.onBox = [&](const UserPrompts::Box &box) {
        if (box.title == clearTitle && !atQuestion.seen)
            atQuestion = LookAtStore(r, recorder);
    };
    LookAtClear(r, recorder, atClear);

    r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
    ASSERT_TRUE(r.w->downloadPage()->cmdDown[3]->isEnabled());
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->downloadPage()->cmdDown[3]->click(); // Clear Logger Data

    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    ExpectDownloadOnDisk(atQuestion, "as the Clear question is asked");
    ExpectDownloadOnDisk(atClear, "as the clear command arrives");
    EXPECT_TRUE(r.prompts.Unexpected().isEmpty()) << r.prompts.Unexpected().join('\n').toStdString();
}

} // namespace
