/*
 * Drives LogBrowseCommands through a real LogBrowse and LogBrowsePage over a TempDatabase, so the
 * buttons, grids, SQL rows and trend files are real. FakeBrowseHost records what the commands ask
 * of the main window. Its AnsweredEngine holds the ScriptedPrompts through which every box, save
 * dialog and progress step passes, and the tests read those lists and counters afterwards. An
 * export needs a save answer queued with Answer first, and an export with none queued is
 * cancelled. Cases cover file types, exports that succeed or fail, overwrites, print, the summary
 * and return buttons, the alarm-cell click and trend files that fail or end early.
 */
#include "browse/LogBrowseCommands.h"

#include "browse/AlarmTrendSearch.h"
#include "browse/LogBrowse.h"
#include "browse/LogBrowseHost.h"
#include "browse/LogBrowsePage.h"
#include "browse/StoreDates_test.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "grid/Grid.h"
#include "print/Printers.h"
#include "records/LogFields.h"
#include "records/clsInterval.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/PrintFixtures_test.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

#include <cerrno>

namespace
{
// A file that cannot be opened reads as "<missing>", so it never equals an expected text, not even
// an empty one.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE here ends only this helper when the file cannot be opened; the calling test goes on.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Counts layouts and returns to the Data page, keeps every alarm-trend request and the last export
// path, and hands out the prompts of its print fixture.
class FakeBrowseHost : public LogBrowseHost
{
  public:
    QString LastExportPath() const override { return lastExport; }
    void setLastExportPath(const QString &path) override { lastExport = path; }
    void LayOut() override { ++layouts; }
    void ShowDataPage() override { ++dataPages; }
    void ShowAlarmTrendDetail(const AlarmTrendRequest &request) override { requests << request; }
    UserPrompts &Prompts() override { return printing.prompts; }
    PrintDevices &PrintingDevices() override { return printing; }

    int layouts = 0, dataPages = 0;
    QString lastExport;
    QList<AlarmTrendRequest> requests;
    PrintFixtures::AnsweredEngine printing;
};

class LogBrowseCommandsTest : public ::testing::Test
{
  protected:
    // The work folder is the database's own folder, so proposals and answers both land there, e.g.
    // Sample.csv. Yes is the default answer, so overwrite questions go on unless a test says No.
    void SetUp() override
    {
        PrintFixtures::PinLocale();
        ASSERT_TRUE(db.IsValid());
        Globals::WorkFolder = db.Folder();
        Globals::Settings.TrendSearch = {-30, 45};
        prompts.defaultAnswer = QMessageBox::Yes;
    }
    // Some tests point DataFolder at their own Data folder; it is put back to the value saved when
    // the fixture was built.
    void TearDown() override { Globals::DataFolder = m_savedDataFolder; }
    // A Log_Head row of one gas, CH4 at 100 %LEL with one decimal, dated At(9, 5, 9), which the
    // exports print as 2024/03/15 09:05:09.
    void Head(int seqNo, int type, const QString &serial = QStringLiteral("SN-1"))
    {
        ASSERT_TRUE(db.Execute(
            QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, "
                           "Dates, Gas1Name, Gas1Point, Gas1Unit, Gas1Full) "
                           "Values (?, ?, 'Log', ?, 'ST', 'US', ?, 'CH4', 1, '%LEL', 100);"),
            {seqNo, type, serial, At(9, 5, 9)}));
    }
    // A calibration history opened on the page.
    void OpenHistory()
    {
        // Kind 3 with key 6 and one cHistory row one hour later: -0.4 before and 50.0 after.
        Head(6, 3);
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into cHistory (RelNo, Dates, Gas1Before, Gas1After) "
                                              "Values (6, ?, -0.4, 50.0);"),
                               {At(10, 5, 9)}));
        browse.setSelected(3, 6);
        ASSERT_TRUE(browse.OpenLogDetail());
    }
    QString Path(const QString &name) const { return db.Folder() + u'/' + name; }
    // The save dialog's next answers: the file and its type.
    void Answer(const QString &name, int fileType = 1, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            prompts.saveAnswers << UserPrompts::FileChoice{Path(name), fileType};
    }
    QStringList Proposals() const
    {
        QStringList proposed;
        for (const UserPrompts::FileDialog &d : prompts.saveDialogs)
            proposed << d.proposed;
        return proposed;
    }

    const QString m_savedDataFolder = Globals::DataFolder;
    // Members are built in this order: `prompts` refers into `host`, `browse` uses it, and
    // `commands` needs `browse`, so the order cannot change.
    TempDatabase db;
    LogBrowsePage page;
    FakeBrowseHost host;
    // The page, its commands and the print jobs ask through the host's prompts.
    ScriptedPrompts &prompts = host.printing.prompts;
    QList<UserPrompts::Box> &boxes = prompts.boxes;
    LogBrowse browse{page, prompts};
    LogBrowseCommands commands{browse, page, host};
};
} // namespace

// Kind 9 offers three types and kind 2 five. The interval trend's count follows its first gas: CO
// in ppm adds one type, CH4 at 100 %LEL adds two. The grid's heading text plays no part.
TEST_F(LogBrowseCommandsTest, FileTypesByKindAndTheFirstGasOfTheIntervalTrend)
{
    const QString three = "Comma csv (*.csv)|*.csv|Tab csv (*.csv)|*.csv|Text Comma (*.txt)|*.txt";
    browse.setSelected(9, 1);
    EXPECT_EQ(commands.FileTypes(), three);
    const QString five = three + "|CAT unit is %LEL with the separation output (*.csv)|*.csv|"
                                 "As a unit is indicated with the separation output (*.csv)|*.csv";
    browse.setSelected(2, 1);
    EXPECT_EQ(commands.FileTypes(), five);
    browse.setSelected(1, 1);
    clsInterval &log = browse.Interval();
    log.setGasListInfo(0, GasInfoField::Name, QStringLiteral("CO"));
    log.setGasListInfo(0, GasInfoField::Full, 500.0f);
    log.setGasListInfo(0, GasInfoField::Point, 0);
    log.setGasListInfo(0, GasInfoField::Unit, QStringLiteral("ppm"));
    EXPECT_EQ(commands.FileTypes(), three + "|As a unit is indicated with the separation output (*.csv)|*.csv");
    log.setGasListInfo(0, GasInfoField::Name, QStringLiteral("CH4"));
    log.setGasListInfo(0, GasInfoField::Full, 100.0f);
    log.setGasListInfo(0, GasInfoField::Point, 1);
    log.setGasListInfo(0, GasInfoField::Unit, QStringLiteral("%LEL"));
    EXPECT_EQ(commands.FileTypes(), five);
    page.vfgBrowse->setRows(1);
    page.vfgBrowse->setCols(4);
    page.vfgBrowse->setTextMatrix(0, 2, "CO(500ppm)");
    EXPECT_EQ(commands.FileTypes(), five) << "the grid's heading is not read back";
}

TEST_F(LogBrowseCommandsTest, ExportWritesTheChosenFileTypeAndRemembersThePath)
{
    OpenHistory();
    // File type 2 gives the tab-separated text checked below, though the file is named .txt.
    Answer("cal.txt", 2);
    page.cmdBrowse[LogBrowseCommands::Export]->click();
    EXPECT_EQ(Proposals(), QStringList{Path("Sample.csv")});
    ASSERT_EQ(prompts.saveDialogs.size(), 1);
    EXPECT_EQ(prompts.saveDialogs[0].filter, "Comma csv (*.csv);;Tab csv (*.csv);;Text Comma (*.txt)");
    // The dialog is told not to ask about overwriting; the export asks in its own words.
    EXPECT_FALSE(prompts.saveDialogs[0].confirmOverwrite) << "the page asks in its own words";
    EXPECT_EQ(Read(Path("cal.txt")).toStdString(), "VQ-3500 Data Sample (Cal. History)\r\n"
                                                   "Serial No.\tSN-1\r\n"
                                                   "Station ID\tST\r\n"
                                                   "User ID\tUS\r\n"
                                                   "Last Download\t2024/03/15 09:05:09\r\n"
                                                   "\r\n"
                                                   "No\tDate/Time\t\tCH4(100.0%LEL)\t----(---)\t----(---)\r\n"
                                                   "1\t2024/03/15 10:05:09\tBefore\t-0.4 %LEL\t-----\t-----\r\n"
                                                   "\t\tAfter\t50.0 %LEL\t-----\t-----\r\n"
                                                   "\r\n");
    // One progress window was opened, and none is left open afterwards.
    EXPECT_EQ(prompts.progressDepth, 0);
    EXPECT_EQ(prompts.progressBegun, 1);
    EXPECT_EQ(host.lastExport, Path("cal.txt"));
    EXPECT_TRUE(boxes.isEmpty());

    // The next export proposes the same name as csv.
    page.cmdBrowse[LogBrowseCommands::Export]->click(); // cancelled
    EXPECT_EQ(Proposals().last(), Path("cal.csv"));
    EXPECT_EQ(prompts.progressBegun, 1);
}

// The overwrite question comes before any progress window: after No the old text, the empty last
// path and a zero progress count all stay.
TEST_F(LogBrowseCommandsTest, OverwriteNeedsYesAndNoLeavesTheFileAndPath)
{
    OpenHistory();
    Write(Path("old.csv"), "old text");
    Answer("old.csv", 1, 2);
    prompts.defaultAnswer = QMessageBox::No;
    EXPECT_FALSE(commands.ExportLog());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Override");
    EXPECT_EQ(boxes[0].text, "File Found. Over Write OK?");
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Read(Path("old.csv")), "old text");
    EXPECT_EQ(host.lastExport, "");
    EXPECT_EQ(prompts.progressBegun, 0);

    prompts.defaultAnswer = QMessageBox::Yes;
    EXPECT_TRUE(commands.ExportLog());
    EXPECT_TRUE(Read(Path("old.csv")).startsWith("VQ-3500 Data Sample (Cal. History)\r\n"));
}

// A trend whose rows went away since it was chosen is not exported; the box says that a file of that
// name is unchanged only where there is one.
TEST_F(LogBrowseCommandsTest, ATrendThatNoLongerLoadsIsNotExportedAndAnOldFileIsNamedOnlyWhereThereIsOne)
{
    // Key 99 has no Log_Head row, so the interval trend's reload fails inside the export and the
    // message carries its reason in parentheses.
    browse.setSelected(1, 99); // no such row
    prompts.defaultAnswer = QMessageBox::Yes;
    Answer("trend.csv");
    EXPECT_FALSE(commands.ExportLog());
    ASSERT_FALSE(boxes.isEmpty());
    const QString failure = boxes.last().text;
    EXPECT_TRUE(failure.startsWith("The export could not be written (")) << failure.toStdString();
    EXPECT_TRUE(failure.endsWith(").")) << failure.toStdString();
    EXPECT_FALSE(QFile::exists(Path("trend.csv")));

    // The failed reload put the record's key back to 0, so this second export reads again and
    // fails the same way, now adding that the old file is unchanged.
    Write(Path("old.csv"), "old text");
    Answer("old.csv");
    EXPECT_FALSE(commands.ExportLog());
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last().text,
              failure.chopped(1) + ". A file of that name that was there before is unchanged.");
    EXPECT_EQ(Read(Path("old.csv")), "old text");
}

TEST_F(LogBrowseCommandsTest, FailedExportSaysSoKeepsTheOldFileAndEndsTheProgressWindow)
{
    // Kind 5 loads, but its table is dropped, so the failure comes at the writing stage and the
    // box has the form path, reason, then the unchanged line. The first of the two boxes is the
    // overwrite question.
    Head(4, 5);
    browse.setSelected(5, 4);
    ASSERT_TRUE(db.Execute(QStringLiteral("Drop Table Alarm_Event;")));
    Write(Path("events.csv"), "earlier export");
    Answer("events.csv");
    EXPECT_FALSE(commands.ExportLog());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].title, "Export");
    EXPECT_EQ(boxes[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes[1].text.startsWith(Path("events.csv") + " could not be written: ")) << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.endsWith("\r\nA file of that name that was there before is unchanged."));
    EXPECT_EQ(Read(Path("events.csv")), "earlier export");
    EXPECT_EQ(prompts.progressDepth, 0);
    EXPECT_EQ(prompts.progressBegun, 1);
    EXPECT_EQ(host.lastExport, "");
    // The wait cursor is gone after a failure too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A folder that does not exist: nothing is written, and the box says so.
    boxes.clear();
    // With no file of that name in the missing folder, the text ends after the system's reason,
    // without the unchanged line; the progress count reaches 2.
    OpenHistory();
    Answer("missing/cal.csv");
    EXPECT_FALSE(commands.ExportLog());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, Path("missing/cal.csv") + " could not be written: No such file or directory")
        << "no file of that name was there";
    EXPECT_EQ(prompts.progressDepth, 0);
    EXPECT_EQ(prompts.progressBegun, 2);
}

// A small export sits in the file's buffer until the end, where a full disk shows.
TEST_F(LogBrowseCommandsTest, ExportOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    OpenHistory();
    Write(Path("old.csv"), "old text");
    Answer("old.csv");
    prompts.defaultAnswer = QMessageBox::Yes;
    bool exported = true;
    {
        // Within this scope a file may grow to only 10 bytes, so the write fails with "File too
        // large" and the old file keeps its bytes.
        FileSizeLimit full(10);
        exported = commands.ExportLog();
    }
    EXPECT_FALSE(exported);
    EXPECT_EQ(Read(Path("old.csv")), "old text");
    ASSERT_EQ(boxes.size(), 2); // the overwrite question, then the failure
    EXPECT_EQ(boxes[1].text, Path("old.csv") + " could not be written: File too large\r\n"
                                               "A file of that name that was there before is unchanged.");
    EXPECT_EQ(host.lastExport, "");
    EXPECT_EQ(prompts.progressDepth, 0);
}

// The export did not reach the disk (its sync or its close failed): the old file stays byte for byte.
TEST_F(LogBrowseCommandsTest, ExportWhoseSyncOrCloseFailsKeepsTheOldFileAndSaysWhy)
{
    OpenHistory();
    prompts.defaultAnswer = QMessageBox::Yes;
    // Each pair is the call made to fail and the system text its error number gives: EIO for the
    // sync, EDQUOT for the close.
    const std::pair<FailingFileCalls::Call, const char *> faults[] = {
        {FailingFileCalls::Call::Fdatasync, "Input/output error"}, {FailingFileCalls::Call::Close, "Disk quota exceeded"}};
    for (const auto &[call, reason] : faults) {
        SCOPED_TRACE(reason);
        boxes.clear();
        Write(Path("old.csv"), "old text");
        Answer("old.csv");
        bool exported = true;
        {
            // The chosen call fails once while the export writes; Uses() checks that the export
            // did reach it.
            FailingFileCalls fault(call, call == FailingFileCalls::Call::Close ? EDQUOT : EIO);
            exported = commands.ExportLog();
            EXPECT_EQ(fault.Uses(), 1);
        }
        EXPECT_FALSE(exported);
        EXPECT_EQ(Read(Path("old.csv")), "old text");
        ASSERT_EQ(boxes.size(), 2); // the overwrite question, then the failure
        EXPECT_EQ(boxes[1].text, Path("old.csv") + " could not be written: " + reason +
                                     "\r\nA file of that name that was there before is unchanged.");
        EXPECT_EQ(host.lastExport, "");
    }
}

TEST_F(LogBrowseCommandsTest, SummaryTogglesAndReturnShowsTheDataPage)
{
    // Starts from whatever the page shows: two clicks turn the summary over and back, and each
    // click asks the host for a layout, so two in all.
    const bool hidden = page.vfgSummary->isHidden();
    page.cmdBrowse[LogBrowseCommands::Summary]->click();
    EXPECT_EQ(page.vfgSummary->isHidden(), !hidden);
    EXPECT_EQ(browse.View().summaryShown, hidden) << "the page's view says what it shows";
    page.cmdBrowse[LogBrowseCommands::Summary]->click();
    EXPECT_EQ(page.vfgSummary->isHidden(), hidden);
    EXPECT_EQ(host.layouts, 2);
    page.cmdBrowse[LogBrowseCommands::Return]->click();
    EXPECT_EQ(host.dataPages, 1);
}

TEST_F(LogBrowseCommandsTest, PrintSendsATableReportOfTheLogAndAFailureIsShown)
{
    // Within this scope the only printer is P, and it is the default.
    Printers::Override printers({QStringLiteral("P")}, QStringLiteral("P"));
    OpenHistory();
    PrintFixtures::AnsweredEngine &engine = host.printing;
    {
        page.cmdBrowse[LogBrowseCommands::Print]->click();
        EXPECT_TRUE(engine.failures.isEmpty()) << engine.failures.join("|").toStdString();
        // The job ran to its end, and the printed texts include the calibration's -0.4 %LEL.
        EXPECT_TRUE(engine.recorded.Has(RecordingSurface::Kind::EndDoc));
        EXPECT_TRUE(engine.recorded.Texts().join("|").contains("-0.4 %LEL")) << engine.recorded.Texts().join("|").toStdString();
    }
    {
        engine.failures.clear();
        // The engine answers the printer choice with 5, which names no installed printer; the
        // job's failure is recorded once, without a box from the commands.
        engine.choice = 5; // a printer no longer installed
        commands.PrintLog();
        EXPECT_EQ(engine.failures.size(), 1);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LogBrowseCommandsTest, ClickOnAnAlarmCellOpensTheNearestAlarmTrend)
{
    // An interval trend and an alarm trend with the same serial number; the alarm trend is dated
    // 10:05:20, 20 seconds after the first row's moment.
    Head(10, 1, "SN-7");
    browse.setSelected(1, 10);
    browse.Interval().ClearDatas();
    browse.Interval().setGasBaseInfo(BaseInfoField::SerialNo, QStringLiteral("SN-7"));
    Head(11, 2, "SN-7");
    ASSERT_TRUE(db.Execute("Update Log_Head Set Dates = ? Where SeqNo = 11;", {At(10, 5, 20)}));

    // The moment of a row comes from the trend, not from its cell's text.
    const auto at = [](int hour) { return *DateValue::fromParts(2024, 3, 15, hour, 5, 0); };
    browse.Interval().setGasListInfo(0, GasInfoField::Name, QStringLiteral("CH4"));
    // Two events of the first gas, at 10:05 and 11:05; the grid shows them as ALARM and WARNING in
    // column 2.
    browse.Interval().AddEvents(0, at(10), -104, at(10));
    browse.Interval().AddEvents(0, at(11), -103, at(10));
    ASSERT_TRUE(browse.ShowDataTable(browse.Sources()));
    Grid &grid = *page.vfgBrowse;
    ASSERT_EQ(grid.TextMatrix(1, 2), "ALARM");
    ASSERT_EQ(grid.TextMatrix(2, 2), "WARNING");
    // The page is shown with a fixed size so that visualRect gives real cell places for the
    // clicks.
    page.resize(900, 600);
    grid.setGeometry(0, 0, 800, 400);
    page.show();
    const auto click = [&](int row, Qt::MouseButton button) {
        const QRect cell = grid.visualRect(grid.model().index(grid.model().modelRow(row), 2));
        QTest::mouseClick(grid.viewport(), button, {}, cell.center());
    };

    // The right button is ignored even on an event cell.
    click(1, Qt::RightButton);
    EXPECT_TRUE(host.requests.isEmpty());
    // The left click finds the alarm trend 11 inside the search window and passes the row's
    // moment, 10:05:00, as the detail's base date.
    click(1, Qt::LeftButton);
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests[0].DetailDataType, 2);
    EXPECT_EQ(host.requests[0].DetailSeqNo, 11);
    EXPECT_EQ(host.requests[0].DetailBaseDate.toYmdHms(), "2024/03/15 10:05:00");
    EXPECT_TRUE(boxes.isEmpty());

    // The 11:05 row has no alarm trend near it: an information box, not a warning, and no new
    // request.
    click(2, Qt::LeftButton);
    EXPECT_EQ(host.requests.size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, "Trend search");
    EXPECT_EQ(boxes[0].text, "Trend data not found");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
}

TEST_F(LogBrowseCommandsTest, AnAlarmTrendWhoseFileIsAFolderSaysWhyAndIsNeitherExportedNorPrinted)
{
    Globals::DataFolder = Path("Data");
    // A folder stands where the alarm trend's data file would be, so opening fails with a reason
    // naming that path.
    ASSERT_TRUE(QDir().mkpath(Path("Data/24/03/ALM0001.Dat")));
    ASSERT_TRUE(
        db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, FolderID, Dcount, Dates) "
                                  "Values (8, 2, 'ALM0001', '03/24', 720, ?);"),
                   {At(9, 5, 9)}));
    browse.setSelected(2, 8);
    EXPECT_FALSE(browse.OpenLogDetail());
    const QString reason = "The trend data file " + QDir::toNativeSeparators(Path("Data/24/03/ALM0001.Dat")) +
                           " is a folder, not a file.";
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "The log could not be shown: " + reason);
    EXPECT_EQ(browse.LoadFailure(), reason);

    Answer("alarm.csv");
    EXPECT_FALSE(commands.ExportLog());
    ASSERT_EQ(boxes.size(), 2);
    // The export is refused before its dialog: no save dialog opens and no file appears.
    EXPECT_EQ(boxes[1].text, "The log did not load, so it cannot be exported:\r\n" + reason);
    EXPECT_TRUE(prompts.saveDialogs.isEmpty()) << "no save dialog for a log that did not load";
    EXPECT_FALSE(QFile::exists(Path("alarm.csv")));

    commands.PrintLog();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[2].title, "Print");
    EXPECT_EQ(boxes[2].text, "The log did not load, so it cannot be printed:\r\n" + reason);
}

namespace
{
struct FolderIdCase {
    const char *name;
    int type;         // 1 interval trend, 2 alarm trend
    // NULL is written by a second UPDATE, since the insert binds an empty string for it.
    const char *folderId; // as stored; nullptr for NULL
    const char *reason;   // what the user is told, with FILE for the path looked for
};

// Names the case in test output by its name alone.
void PrintTo(const FolderIdCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoredFolderId : public LogBrowseCommandsTest, public ::testing::WithParamInterface<FolderIdCase>
{
};
} // namespace

// A trend whose folder id names no trend file (a store written by another tool) is not shown as a log
// without samples: the page says which file cannot be named, and neither export nor print goes on.
TEST_P(StoredFolderId, ThatNamesNoFileIsSaidAndNeitherExportedNorPrinted)
{
    const FolderIdCase &c = GetParam();
    Globals::DataFolder = Path("Data");
    ASSERT_TRUE(QDir().mkpath(Path("Data/24/03")));
    // Four samples the log counts; a file of them where "03/24" would name it.
    Write(Path("Data/24/03/TRD0001.Dat"), QByteArray(4 * 28, '\0'));
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, FolderID, Dcount, Dates, "
                                          "Interval, Gas1Name, Gas1Point, Gas1Unit, Gas1Full) "
                                          "Values (9, ?, 'TRD0001', ?, 4, ?, 1, 'CH4', 1, '%LEL', 100);"),
                           {c.type, QString::fromUtf8(c.folderId ? c.folderId : ""), At(9, 5, 9)}));
    if (!c.folderId) {
        ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set FolderID = NULL Where SeqNo = 9;")));
    }
    browse.setSelected(c.type, 9);
    EXPECT_FALSE(browse.OpenLogDetail());
    // Only the NULL case's reason names a file: its folder reads as 00/00, so the path looked for
    // is Data/00/00/TRD0001.Dat.
    const QString reason = QString::fromUtf8(c.reason).replace(
        QStringLiteral("FILE"), QDir::toNativeSeparators(Path("Data/00/00/TRD0001.Dat")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "The log could not be shown: " + reason);
    EXPECT_EQ(browse.LoadFailure(), reason);

    Answer("trend.csv");
    EXPECT_FALSE(commands.ExportLog());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].text, "The log did not load, so it cannot be exported:\r\n" + reason);
    EXPECT_FALSE(QFile::exists(Path("trend.csv")));
    commands.PrintLog();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[2].text, "The log did not load, so it cannot be printed:\r\n" + reason);
}

INSTANTIATE_TEST_SUITE_P(
    Trends, StoredFolderId,
    ::testing::Values(
        FolderIdCase{"IntervalYearAndMonth", 1, "2024-03",
                     "The trend data file of the log TRD0001 cannot be named: its stored folder \"2024-03\" is "
                     "not of the form mm/yy."},
        FolderIdCase{"IntervalOneDigitMonth", 1, "3/24",
                     "The trend data file of the log TRD0001 cannot be named: its stored folder \"3/24\" is not "
                     "of the form mm/yy."},
        FolderIdCase{"AlarmLeadingOutOfTheDataFolder", 2, "../03/24",
                     "The trend data file of the log TRD0001 cannot be named: its stored folder \"../03/24\" is "
                     "not of the form mm/yy."},
        // A store edited elsewhere: the line break after the month is no part of "mm/yy".
        FolderIdCase{"IntervalEndingInALineBreak", 1, "03/24\n",
                     "The trend data file of the log TRD0001 cannot be named: its stored folder \"03/24\n\" is "
                     "not of the form mm/yy."},
        FolderIdCase{"AlarmEmpty", 2, "",
                     "The trend data file of the log TRD0001 cannot be named: its stored folder \"\" is not of "
                     "the form mm/yy."},
        // NULL reads as "00/00": a folder that is named and holds no such file.
        FolderIdCase{"IntervalNull", 1, nullptr, "The trend data file FILE is missing."}),
    [](const ::testing::TestParamInfo<FolderIdCase> &info) { return std::string(info.param.name); });

// A trend file that ends early shows, exports and prints the samples it holds, and says how many of how
// many: an interval trend one record short, and an alarm trend cut inside its 36th record.
TEST_F(LogBrowseCommandsTest, ATrendFileCutShortIsShownExportedAndPrintedAsFarAsItGoes)
{
    Printers::Override printers({QStringLiteral("P")}, QStringLiteral("P"));
    Globals::DataFolder = Path("Data");
    ASSERT_TRUE(QDir().mkpath(Path("Data/24/03")));
    struct Trend {
        int type;
        const char *name;
        int counted;
        int bytes;
        int rows;
    };
    // Interval trend: 39 counted, 38 whole records of 28 bytes, so 38 rows. Alarm trend: 720
    // counted, 1000 bytes, 35 whole records (980 bytes) and 20 bytes of the 36th, so 35 rows.
    for (const Trend &t : {Trend{1, "INT0001", 39, 38 * 28, 38}, Trend{2, "ALM0001", 720, 1000, 35}}) {
        SCOPED_TRACE(t.name);
        const QString file = Path(QStringLiteral("Data/24/03/%1.Dat").arg(QLatin1String(t.name)));
        // Samples of 12.5 one second apart from 09:05:09.
        QByteArray records(t.bytes, '\0');
        // Only whole records are filled: a double time at offset 0, one second later each time (k
        // / 86400 days), and the float 12.5 at offset 8.
        for (int k = 0; k * 28 + 28 <= t.bytes; ++k) {
            qToLittleEndian(At(9, 5, 9) + k / 86400.0, records.data() + k * 28);
            qToLittleEndian(12.5f, records.data() + k * 28 + 8);
        }
        Write(file, records);
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, FolderID, Dcount, Dates, "
                                              "Interval, Gas1Name, Gas1Point, Gas1Unit, Gas1Full) "
                                              "Values (?, ?, ?, '03/24', ?, ?, 1, 'CH4', 1, '%LEL', 100);"),
                               {20 + t.type, t.type, QLatin1String(t.name), t.counted, At(9, 5, 9)}));
        boxes.clear();
        browse.setSelected(t.type, 20 + t.type);
        // A cut-short file still opens: true, one information box, and no load failure.
        EXPECT_TRUE(browse.OpenLogDetail());
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
        EXPECT_EQ(boxes[0].text, QStringLiteral("The trend data file %1 is cut short: this log shows the %2 "
                                                "readable samples of %3.")
                                     .arg(QDir::toNativeSeparators(file))
                                     .arg(t.rows)
                                     .arg(t.counted));
        EXPECT_EQ(browse.LoadFailure(), "");
        // One grid row more than samples, for the heading row.
        EXPECT_EQ(page.vfgBrowse->Rows(), t.rows + 1);

        const QString exported = QStringLiteral("%1.csv").arg(QLatin1String(t.name));
        Answer(exported);
        EXPECT_TRUE(commands.ExportLog());
        const QByteArray text = Read(Path(exported));
        // The last readable sample is exported and the next number is not.
        EXPECT_TRUE(text.contains(QByteArray::number(t.rows) + ",2024/03/15 09:")) << text.constData();
        EXPECT_FALSE(text.contains("\r\n" + QByteArray::number(t.rows + 1) + ",2024/03/15")) << text.constData();

        host.printing.recorded = {};
        host.printing.failures.clear(); // the boxes so far, the opening's among them
        commands.PrintLog();
        EXPECT_TRUE(host.printing.failures.isEmpty()) << host.printing.failures.join("|").toStdString();
        EXPECT_TRUE(host.printing.recorded.Texts().contains(QString::number(t.rows)));
        EXPECT_FALSE(host.printing.recorded.Texts().contains(QString::number(t.rows + 1)));
        // Export and print add no box of their own; only the opening's box is there.
        ASSERT_EQ(boxes.size(), 1) << boxes.last().text.toStdString();
    }
}

TEST_F(LogBrowseCommandsTest, ALongTrendExportShowsHowFarItHasComeInTheProgressWindow)
{
    browse.setSelected(1, 12);
    clsInterval &log = browse.Interval();
    log.ClearDatas();
    // The record already says key 12, so LoadTrendRecord reads nothing and the export takes these
    // 2100 samples as they are.
    log.setSeqNo(12); // the record on the page is the selected log: no reload
    log.setGasListInfo(0, GasInfoField::Name, QStringLiteral("CH4"));
    const double start = At(10, 5, 0);
    for (int i = 0; i < 2100; ++i)
        log.AddValue(0, DateValue(start + i / 86400.0), 1.0f);
    Answer("trend.csv");
    ASSERT_TRUE(commands.ExportLog());
    // Progress is reported at each 1024 samples walked: 1024 and 2048 of 2100, and not at the end.
    EXPECT_EQ(prompts.progressSteps, (QList<std::pair<qint64, qint64>>{{1024, 2100}, {2048, 2100}}));
    EXPECT_EQ(prompts.progressBegun, 1);
    EXPECT_EQ(prompts.progressDepth, 0);
    // Sample 2100 is 2099 seconds after 10:05:00, which is 10:39:59.
    EXPECT_TRUE(Read(Path("trend.csv")).contains("2100,2024/03/15 10:39:59,"));
}
