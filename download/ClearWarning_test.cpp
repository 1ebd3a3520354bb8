// The logger clear after a download whose logs were not stored: the question warns, Return and Escape
// keep the logs, and the mark behind the warning stays with that instrument across a restart until a
// download of it is stored or its logger cleared. A clear with no download of this connection to check
// the logger against (after a restart, a lost port, a switch off and on) is refused before any question.

#include "testsupport/shell/ConnectedRig_test.h"
#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/UnstoredDownloads.h"
#include "link/uclTnif.h"
#include "testsupport/EditionScope.h"
#include "testsupport/ModalCheck.h"
#include "widgets/ScreenPrompts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

const QString EnglishWarned =
    QStringLiteral("The last download was not stored: the logger holds the only copy of its "
                   "logs.\r\nVQ-3500 Data clear\r\nReady?");
const QString EnglishOrdinary = QStringLiteral("VQ-3500 Data clear\r\nReady?");

// What a clear of `serialNo` learns from the records of downloads not stored (beside the store and in the
// user's data folder), read as a start of the program reads them.
UnstoredDownloads::Knowledge ClearWarningKnows(const QString &serialNo)
{
    return UnstoredDownloads([] { return Globals::DatabasePath; }).BeforeClear(serialNo);
}

// The refusal of a clear that no download on this connection can check the logger of VQ35-0001234 against.
const QString EnglishNoMemoryRead =
    QStringLiteral("The logger was not cleared: no download on this connection read the memory of VQ35-0001234 "
                   "whole, so there is nothing to check it against before the clear, and nothing was sent to it. "
                   "Download it, then clear it.");

class ClearWarning : public ConnectedRig
{
  protected:
    ClearWarning() : ConnectedRig(Rig::Line::Memory) {}
    // The instrument read, then its logs downloaded while the store is away: none of them is stored.
    void DownloadNotStored()
    {
        Click(1);
        ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
    }
    UserPrompts::Box ClearAnsweredNo() { return SequenceTest::ClearAnsweredNo(r); }
    // Clear Logger Data refused in red before any question with `said`, nothing sent to clear the logger.
    void ExpectClearRefused(const QString &said)
    {
        const qsizetype asked = r.prompts.boxes.size();
        Click(3);
        EXPECT_EQ(r.prompts.boxes.size(), asked) << "refused before any question";
        ASSERT_FALSE(r.InfoLines().isEmpty());
        EXPECT_EQ(r.InfoLines().last().text, said);
        EXPECT_EQ(r.InfoLines().last().colour, Red);
        EXPECT_EQ(r.RequestCount("XC,"), 0);
    }
    // The instrument switched off and on again as another one, or as itself.
    void ConnectAs(const QString &serialNo)
    {
        r.sim.powerOff();
        ASSERT_TRUE(Rig::RunUntil([this] { return !r.w->uclTN5105().Connected(); }));
        r.sim.serialNo = serialNo;
        ASSERT_TRUE(r.Connect());
    }
};

// The clear's question as the screen shows it: its text, whether No is the button Return presses, and
// what the instrument received after the given key.
struct Shown {
    QString text;
    bool noByDefault = false;
    int clears = 0;
};

struct EditionCase {
    const char *name;
    QLocale locale;
    QString warned; // as the box shows it
    QString ordinary;
};

void PrintTo(const EditionCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearWarningOnScreen : public ClearWarning, public ::testing::WithParamInterface<EditionCase>
{
  protected:
    // Data Clear asked on the real message box, answered by `key` as a user would answer it.
    Shown AskOnScreen(Qt::Key key)
    {
        Shown shown;
        ScreenPrompts screen;
        r.prompts.boxesShownBy = &screen;
        const int clearsBefore = r.RequestCount("XC,W,");
        ModalCheck::OnNextModal([&shown, key](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            shown.text = box->text();
            ScreenshotTour::Grab(box, QStringLiteral("clear-question-%1").arg(box->text().length()));
            shown.noByDefault =
                box->defaultButton() != nullptr && box->defaultButton() == box->button(QMessageBox::No);
            // The key goes where the keyboard's would: to the widget that has the focus in the box.
            QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(focus, key);
        });
        Click(3);
        r.prompts.boxesShownBy = nullptr;
        shown.clears = r.RequestCount("XC,W,") - clearsBefore;
        return shown;
    }
};

TEST_P(ClearWarningOnScreen, ReturnAndEscapeKeepTheOnlyCopyAndTheOrdinaryQuestionStillClearsOnReturn)
{
    const EditionCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    const QByteArray memory = r.sim.memory();
    EditionScope edition(c.locale);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        const Shown shown = AskOnScreen(key);
        EXPECT_EQ(shown.text, c.warned);
        EXPECT_TRUE(shown.noByDefault);
        EXPECT_EQ(shown.clears, 0) << "the logger holds the only copy";
        EXPECT_TRUE(r.sim.memory() == memory) << "the logger's memory as it was";
    }

    // Stored now: the ordinary question, whose Return clears as it always did.
    Click(0);
    ASSERT_NO_FATAL_FAILURE(ExpectSampleStored(r));
    const Shown ordinary = AskOnScreen(Qt::Key_Return);
    EXPECT_EQ(ordinary.text, c.ordinary);
    EXPECT_FALSE(ordinary.noByDefault);
    EXPECT_EQ(ordinary.clears, 1);
    EXPECT_TRUE(r.sim.memory() == QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Editions, ClearWarningOnScreen,
    ::testing::Values(
        EditionCase{
            "English", QLocale(QLocale::English, QLocale::UnitedStates),
            "The last download was not stored: the logger holds the only copy of its logs.\nVQ-3500 Data "
            "clear\nReady?",
            "VQ-3500 Data clear\nReady?"},
        EditionCase{"Japanese", QLocale(QLocale::Japanese, QLocale::Japan),
                    QString::fromUtf8(
                        "前回のダウンロードは保存されていません。そのログはロガーにしか残っていません。\n"
                        "VQ-3500 のデータを消去します。\nよろしいですか？"),
                    QString::fromUtf8("VQ-3500 のデータを消去します。\nよろしいですか？")}),
    [](const auto &info) { return std::string(info.param.name); });

// The mark goes with a restart, for that instrument only, until a download of it is stored. The new start
// read no memory: its clear is refused before any question.
TEST_F(ClearWarning, OutlivesARestartForThatInstrumentUntilADownloadOfItIsStored)
{
    const QString serialNo = r.sim.serialNo;
    const QByteArray memory = r.sim.memory();
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    ASSERT_TRUE(r.Restart());
    ASSERT_TRUE(r.Connect());
    Click(1);
    EXPECT_EQ(ClearWarningKnows(serialNo).kind, UnstoredDownloads::Knowledge::Kind::NotStored);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefused(EnglishNoMemoryRead));

    // Another instrument, its empty logger downloaded and stored whole while the first stays marked: its
    // question is the ordinary one.
    ASSERT_NO_FATAL_FAILURE(ConnectAs(QStringLiteral("OTHER-0002")));
    r.sim.setMemory(SampleMemory::EmptyLogger());
    Click(0);
    EXPECT_EQ(ClearWarningKnows(serialNo).kind, UnstoredDownloads::Knowledge::Kind::NotStored);
    const UserPrompts::Box other = ClearAnsweredNo();
    EXPECT_EQ(other.text, EnglishOrdinary) << "another instrument is not warned about";
    EXPECT_EQ(other.defaultButton, QMessageBox::Yes);

    ASSERT_NO_FATAL_FAILURE(ConnectAs(serialNo));
    r.sim.setMemory(memory);
    Click(0); // stored whole
    ASSERT_NO_FATAL_FAILURE(ExpectSampleStored(r));
    EXPECT_EQ(ClearAnsweredNo().text, EnglishOrdinary);
    ASSERT_TRUE(r.Restart());
    ASSERT_TRUE(r.Connect());
    Click(1);
    EXPECT_EQ(ClearWarningKnows(serialNo).kind, UnstoredDownloads::Knowledge::Kind::NothingKept);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefused(EnglishNoMemoryRead));
    EXPECT_TRUE(r.prompts.Unexpected().isEmpty()) << r.prompts.Unexpected().join('\n').toStdString();
}

// A logger cleared on purpose holds nothing the store lacks: the warning goes with it.
TEST_F(ClearWarning, EndsWhenThatLoggerWasCleared)
{
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    ASSERT_TRUE(r.Restart());
    ASSERT_TRUE(r.Connect());
    // Read again, its logs still not stored: the clear checks the logger against this read.
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    r.prompts.boxAnswers << QMessageBox::Yes;
    Click(3);
    ASSERT_FALSE(r.prompts.boxes.isEmpty());
    EXPECT_EQ(r.prompts.boxes.last().text, EnglishWarned);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    ExpectInfoInOrder(r, {{5433, Green}, {5434, Green}});
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5435)));

    EXPECT_EQ(ClearWarningKnows(r.sim.serialNo).kind, UnstoredDownloads::Knowledge::Kind::NothingKept);

    // The clear spent that download: another clear is refused before any question, nothing read or sent.
    r.sim.clearLog();
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefused(
        "The logger was not cleared: it was cleared already after the last download of VQ35-0001234 on this "
        "connection, and no download has read its memory since, so nothing was sent to it. To clear it again, "
        "download it first."));
    EXPECT_TRUE(r.Requests().isEmpty());

    ASSERT_TRUE(r.Restart());
    ASSERT_TRUE(r.Connect());
    Click(1);
    EXPECT_EQ(ClearWarningKnows(r.sim.serialNo).kind, UnstoredDownloads::Knowledge::Kind::NothingKept);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefused(EnglishNoMemoryRead));
}

// A record that cannot be written beside the store is said on the Download page and in the serial log;
// the mark goes to the user's own application data folder, so that the clear still warns after a new
// start, also once the place beside the store can be written again.
TEST_F(ClearWarning, ARecordThatCannotBeWrittenIsToldAndTheClearWarnsAfterANewStartToo)
{
    const QString record = Globals::DatabasePath.chopped(4) + QStringLiteral(".unstored");
    const QString second = QDir(r.dir.filePath(QStringLiteral(".user-data")))
                               .filePath(QCoreApplication::applicationName() + "/VQ3500.unstored");
    ASSERT_TRUE(QDir().mkdir(record));
    ASSERT_NO_FATAL_FAILURE(DownloadNotStored());
    const QString told = "The record of downloads not stored " + record +
                         " could not be written (it is a folder): the download is recorded in " + second +
                         " instead.";
    EXPECT_EQ(r.InfoTexts().count(told), 1) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.SerialCount("<<< " + told + " >>>"), 1);
    const UserPrompts::Box warned = ClearAnsweredNo();
    EXPECT_EQ(warned.text, EnglishWarned);
    EXPECT_EQ(warned.defaultButton, QMessageBox::No);

    // A new start with the folder as it was: the record beside the store cannot be read, and the mark in
    // the second place is found. The new start read no memory: its clear is refused before any question.
    ASSERT_TRUE(r.Restart());
    ASSERT_TRUE(r.Connect());
    Click(1);
    const UnstoredDownloads::Knowledge folderLeft = ClearWarningKnows(r.sim.serialNo);
    EXPECT_EQ(folderLeft.kind, UnstoredDownloads::Knowledge::Kind::NotStored);
    EXPECT_EQ(folderLeft.path, second);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefused(EnglishNoMemoryRead));
    EXPECT_TRUE(QFileInfo(record).isDir()) << "left as it was";

    // The place mended by the user: the mark in the second place is still found.
    ASSERT_TRUE(QDir().rmdir(record));
    ASSERT_TRUE(r.Restart());
    ASSERT_TRUE(r.Connect());
    Click(1);
    const UnstoredDownloads::Knowledge mended = ClearWarningKnows(r.sim.serialNo);
    EXPECT_EQ(mended.kind, UnstoredDownloads::Knowledge::Kind::NotStored);
    EXPECT_EQ(mended.path, second);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefused(EnglishNoMemoryRead));

    // Stored whole: the mark goes from the second place too.
    Click(0);
    ASSERT_NO_FATAL_FAILURE(ExpectSampleStored(r));
    EXPECT_EQ(ClearAnsweredNo().text, EnglishOrdinary);
}

// Copies what a program leaves in its work folder at one moment, as a kill then would leave it: every
// file but the lock, which names a process that is still running here.
bool CopyWorkFolder(const QString &from, const QString &to)
{
    QDir source(from);
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.fileName() == QStringLiteral("VQ3500.LCK") || entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!QDir().mkpath(target) || !CopyWorkFolder(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// The program ended inside a download (killed, crashed, the power gone) while it stored the logs: what
// it left marks the logger at the next start, whose clear (no memory read on its connection) is refused
// before any question.
TEST_F(ClearWarning, ADownloadTheProgramsEndCutOffIsWarnedAfterANewStart)
{
    Click(1);
    QTemporaryDir left;
    bool copied = false;
    r.w->sequences().setBeforeStoreTry([&] {
        if (!copied)
            copied = CopyWorkFolder(r.dir.path(), left.path());
    });
    Click(2);
    r.w->sequences().setBeforeStoreTry({});
    ASSERT_TRUE(copied);
    ASSERT_NO_FATAL_FAILURE(ExpectSampleStored(r)) << "this run stored it: only the copy was cut off";
    const QString serialNo = r.sim.serialNo;
    r.w.reset();

    Rig next({false, false, false}, Rig::Line::Memory,
             [&left](const QString &folder) { ASSERT_TRUE(CopyWorkFolder(left.path(), folder)); });
    ASSERT_TRUE(next.started);
    next.sim.serialNo = serialNo;
    ASSERT_TRUE(next.Connect());
    next.w->downloadPage()->cmdDown[1]->click();
    EXPECT_EQ(ClearWarningKnows(serialNo).kind, UnstoredDownloads::Knowledge::Kind::NotStored);
    next.w->downloadPage()->cmdDown[3]->click();
    EXPECT_TRUE(next.prompts.boxes.isEmpty()) << "refused before any question";
    EXPECT_TRUE(next.InfoTexts().contains(EnglishNoMemoryRead)) << Dump(next.InfoLines()).toStdString();
    EXPECT_EQ(next.RequestCount("XC,"), 0);
}

// The log data download while another program holds the store past a short wait; `meanwhile` runs at
// the first try at the store.
void DownloadWhileHeld(Rig &r, const std::function<void()> &meanwhile)
{
    r.w->sequences().StoreWaitLimitMs = 300;
    Db holder;
    ASSERT_TRUE(holder.Open(Globals::DatabasePath) && holder.Execute(QStringLiteral("BEGIN IMMEDIATE;")));
    bool ran = false;
    r.w->sequences().setBeforeStoreTry([&] {
        if (!ran) {
            ran = true;
            meanwhile();
        }
    });
    r.w->downloadPage()->cmdDown[2]->click();
    r.w->sequences().setBeforeStoreTry({});
    holder.Close();
    ASSERT_TRUE(ran);
}

// The commands of an instrument connected and not yet read: every one but the clear.
void ExpectCommandsOfANewConnection(const Rig &r)
{
    ASSERT_TRUE(r.w->uclTN5105().Connected());
    for (int i : {0, 1, 2, 4})
        EXPECT_TRUE(r.w->downloadPage()->cmdDown[i]->isEnabled()) << i;
    EXPECT_FALSE(r.w->downloadPage()->cmdDown[3]->isEnabled()) << "no clear before the instrument is read";
}

// The instrument switched off and on while the download waits for a store another program holds: the
// identity read before no longer names what is connected. The commands follow the link as it is when
// the sequence ends (no clear before a new read), and a clear asked all the same is refused until the
// instrument is read again; then, its memory not read on this connection, until it is downloaded again,
// whose clear (its logs still not stored) warns.
TEST_F(ClearWarning, AnInstrumentSwitchedOffAndOnDuringTheStoreWaitIsNotOfferedAnUnwarnedClear)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadWhileHeld(r, [this] {
        r.sim.powerOff();
        ASSERT_TRUE(Rig::RunUntil([this] { return !r.w->uclTN5105().Connected(); }));
        r.sim.powerOn();
        ASSERT_TRUE(Rig::RunUntil([this] { return r.w->uclTN5105().Connected(); }));
    }));
    ExpectCommandsOfANewConnection(r);

    r.w->sequences().cmdDown_Click(3);
    EXPECT_TRUE(r.prompts.boxes.isEmpty()) << "nothing tells which logger it is";
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text,
              "The logger was not cleared: the instrument connected was not read since it connected (it was "
              "switched off and on, or another one was connected). Read it with Instrument Information first.");
    EXPECT_EQ(r.InfoLines().last().colour, Red);
    Click(1);
    EXPECT_EQ(ClearWarningKnows(r.sim.serialNo).kind, UnstoredDownloads::Knowledge::Kind::NotStored);
    ASSERT_NO_FATAL_FAILURE(ExpectClearRefused(EnglishNoMemoryRead));
    ASSERT_NO_FATAL_FAILURE(DownloadWhileHeld(r, [] {}));
    const UserPrompts::Box warned = ClearAnsweredNo();
    EXPECT_EQ(warned.text, EnglishWarned);
    EXPECT_EQ(warned.defaultButton, QMessageBox::No);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

// The adapter pulled out and plugged in again: over a pseudo-terminal.
class ClearWarningPortLoss : public ConnectedRig
{
  protected:
    ClearWarningPortLoss() : ConnectedRig(Rig::Line::Pty) {}
};

// The identity was read on the connection before the memory download: the mark is the instrument's, and
// a new start finds it; its clear, with no memory read on its connection, is refused before any question.
TEST_F(ClearWarningPortLoss, DuringTheMemoryDownloadLeavesTheClearWarnedAfterANewStart)
{
    Click(1);
    r.OnRequest("EP,R,", 3, [this] { r.Unplug(); });
    Click(2);
    ASSERT_TRUE(r.Replug());
    ASSERT_TRUE(r.Restart());
    ASSERT_TRUE(r.Connect());
    Click(1);
    EXPECT_EQ(ClearWarningKnows(r.sim.serialNo).kind, UnstoredDownloads::Knowledge::Kind::NotStored);
    const qsizetype asked = r.prompts.boxes.size();
    Click(3);
    EXPECT_EQ(r.prompts.boxes.size(), asked) << "refused before any question";
    EXPECT_TRUE(r.InfoTexts().contains(EnglishNoMemoryRead)) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

// The port lost and found again while the download waits for a held store: once the sequence ends, the
// download commands of the new connection are offered.
TEST_F(ClearWarningPortLoss, LostAndFoundDuringTheStoreWaitOffersTheNewConnectionsCommands)
{
    Click(1);
    ASSERT_NO_FATAL_FAILURE(DownloadWhileHeld(r, [this] {
        r.Unplug();
        ASSERT_TRUE(Rig::RunUntil([this] { return !r.w->uclTN5105().PortOpen(); }));
        ASSERT_TRUE(r.Replug());
        ASSERT_TRUE(Rig::RunUntil([this] { return r.w->uclTN5105().Connected(); }));
    }));
    ExpectCommandsOfANewConnection(r);
}

} // namespace
