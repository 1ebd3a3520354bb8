// The Log Browse page's Export in the running main window, on a work folder that holds one log of
// every kind: each log is opened as View Data opens it and saved through the page's Export button;
// the file is compared with its text written out.

#include "mainwindow/frmMain.h"

#include "browse/AlarmTrendSearch.h"
#include "browse/LogBrowsePage.h"
#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "detail/frmIntermittence.h"
#include "graph/PrintSurface.h"
#include "grid/Grid.h"
#include "navigator/DataPage.h"
#include "navigator/LogKinds.h"
#include "print/PrintDevices.h"
#include "print/PrintTargets.h"
#include "print/Printers.h"
#include "testsupport/CaseNames.h"
#include "testsupport/ModalCheck.h"
#include "testsupport/PrintFixtures_test.h"
#include "testsupport/RecordingSurface.h"
#include "testsupport/SeedStore.h"
#include "testsupport/StoreRows.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

using namespace MainWindowTestSupport;

namespace
{
// Every export line ends with CRLF, and the alarm trend's text is split on it.
const QString CrLf = QStringLiteral("\r\n");

// Formats a stored day number as "yyyy/MM/dd hh:mm:ss", the form the exports write, such as
// "2010/06/03 09:30:00".
QString Ymd(double day)
{
    return DateValue(day).toYmdHms();
}

// What each export holds, written out: the store of every kind as the shared test support makes it
// (its trends are five ppm and up, one a day; the alarm trend's alarm moment reads 212 ppm).
const QHash<int, QString> &ExpectedExports()
{
    // The map is built once, on the first call, and returned by reference. Kinds 2 and 4 have no
    // entry: the alarm trend is checked by its head and chosen rows, and kind 4 is not exported
    // here. Each text ends with an empty line, an extra CRLF after its last row.
    static const QHash<int, QString> texts{
        {1,
         "VQ-3500 Data Sample (Interval Trend)\r\n"
         "Property,Value\r\n"
         "Name,iv03093000_VQ-0001\r\n"
         "Sampling Date/Time,2010/05/03 09:30:00 to 2010/05/03 17:45:00\r\n"
         "Serial No.,VQ-0001\r\n"
         "Station ID,ROOM 1\r\n"
         "User ID,ALICE\r\n"
         "Data Count,48\r\n"
         "Interval Time (sec),10\r\n"
         "Gas,Avg,Max,Max Date/Time,Min,Min Date/Time,Warning,Alarm\r\n"
         "CO(500ppm),12 ppm,35 ppm,05/03 12:00:00,0 ppm,05/03 10:00:00,200 ppm,400 ppm\r\n"
         "----(---),-----,-----,-----,-----,-----,-----,-----\r\n"
         "\r\n"
         "No,Date/Time,CO(500ppm),----(---)\r\n"
         "1,2009/07/06 00:00:00,5 ppm,-----\r\n"
         "2,2009/07/07 00:00:00,6 ppm,-----\r\n"
         "3,2009/07/08 00:00:00,7 ppm,-----\r\n"
         "4,2009/07/09 00:00:00,8 ppm,-----\r\n"
         "5,2009/07/10 00:00:00,9 ppm,-----\r\n"
         "6,2009/07/11 00:00:00,10 ppm,-----\r\n"
         "7,2009/07/12 00:00:00,11 ppm,-----\r\n"
         "8,2009/07/13 00:00:00,12 ppm,-----\r\n"
         "9,2009/07/14 00:00:00,13 ppm,-----\r\n"
         "10,2009/07/15 00:00:00,14 ppm,-----\r\n"
         "11,2009/07/16 00:00:00,15 ppm,-----\r\n"
         "12,2009/07/17 00:00:00,16 ppm,-----\r\n"
         "13,2009/07/18 00:00:00,17 ppm,-----\r\n"
         "14,2009/07/19 00:00:00,18 ppm,-----\r\n"
         "15,2009/07/20 00:00:00,19 ppm,-----\r\n"
         "16,2009/07/21 00:00:00,20 ppm,-----\r\n"
         "17,2009/07/22 00:00:00,21 ppm,-----\r\n"
         "18,2009/07/23 00:00:00,22 ppm,-----\r\n"
         "19,2009/07/24 00:00:00,23 ppm,-----\r\n"
         "20,2009/07/25 00:00:00,24 ppm,-----\r\n"
         "21,2009/07/26 00:00:00,25 ppm,-----\r\n"
         "22,2009/07/27 00:00:00,26 ppm,-----\r\n"
         "23,2009/07/28 00:00:00,27 ppm,-----\r\n"
         "24,2009/07/29 00:00:00,28 ppm,-----\r\n"
         "25,2009/07/30 00:00:00,29 ppm,-----\r\n"
         "26,2009/07/31 00:00:00,30 ppm,-----\r\n"
         "27,2009/08/01 00:00:00,31 ppm,-----\r\n"
         "28,2009/08/02 00:00:00,32 ppm,-----\r\n"
         "29,2009/08/03 00:00:00,33 ppm,-----\r\n"
         "30,2009/08/04 00:00:00,34 ppm,-----\r\n"
         "31,2009/08/05 00:00:00,35 ppm,-----\r\n"
         "32,2009/08/06 00:00:00,36 ppm,-----\r\n"
         "33,2009/08/07 00:00:00,37 ppm,-----\r\n"
         "34,2009/08/08 00:00:00,38 ppm,-----\r\n"
         "35,2009/08/09 00:00:00,39 ppm,-----\r\n"
         "36,2009/08/10 00:00:00,40 ppm,-----\r\n"
         "37,2009/08/11 00:00:00,41 ppm,-----\r\n"
         "38,2009/08/12 00:00:00,42 ppm,-----\r\n"
         "39,2009/08/13 00:00:00,43 ppm,-----\r\n"
         "40,2009/08/14 00:00:00,44 ppm,-----\r\n"
         "41,2009/08/15 00:00:00,5 ppm,-----\r\n"
         "42,2009/08/16 00:00:00,6 ppm,-----\r\n"
         "43,2009/08/17 00:00:00,7 ppm,-----\r\n"
         "44,2009/08/18 00:00:00,8 ppm,-----\r\n"
         "45,2009/08/19 00:00:00,9 ppm,-----\r\n"
         "46,2009/08/20 00:00:00,10 ppm,-----\r\n"
         "47,2009/08/21 00:00:00,11 ppm,-----\r\n"
         "48,2009/08/22 00:00:00,12 ppm,-----\r\n"},
        {3,
         "VQ-3500 Data Sample (Cal. History)\r\n"
         "Serial No.,VQ-0002\r\n"
         "Station ID,----------------\r\n"
         "User ID,----------------\r\n"
         "Last Download,2010/06/03 09:30:00\r\n"
         "\r\n"
         "No,Date/Time,,CO(500ppm),----(---),----(---)\r\n"
         "1,2010/06/04 00:00:00,Before,483 ppm,-----,-----\r\n"
         ",,After,500 ppm,-----,-----\r\n"
         "2,2010/06/03 00:00:00,Before,482 ppm,-----,-----\r\n"
         ",,After,500 ppm,-----,-----\r\n"
         "3,2010/06/02 00:00:00,Before,481 ppm,-----,-----\r\n"
         ",,After,500 ppm,-----,-----\r\n"
         "4,2010/06/01 00:00:00,Before,480 ppm,-----,-----\r\n"
         ",,After,500 ppm,-----,-----\r\n"
         "\r\n"},
        {5,
         "VQ-3500 Data Sample (Alarm Events)\r\n"
         "Serial No.,VQ-0002\r\n"
         "Station ID,----------------\r\n"
         "User ID,\r\n"
         "Last Download,2010/06/03 09:30:00\r\n"
         "\r\n"
         "No,Date/Time,Gas,Event\r\n"
         "1,2010/06/08 08:11:00,CO,ALARM\r\n"
         "2,2010/06/08 08:10:00,CO,WARNING\r\n"
         "3,2010/06/08 08:09:00,CO,ALARM\r\n"
         "4,2010/06/08 08:08:00,CO,WARNING\r\n"
         "5,2010/06/08 08:07:00,CO,ALARM\r\n"
         "6,2010/06/08 08:06:00,CO,WARNING\r\n"
         "7,2010/06/08 08:05:00,CO,ALARM\r\n"
         "8,2010/06/08 08:04:00,CO,WARNING\r\n"
         "9,2010/06/08 08:03:00,CO,ALARM\r\n"
         "10,2010/06/08 08:02:00,CO,WARNING\r\n"
         "11,2010/06/08 08:01:00,CO,ALARM\r\n"
         "12,2010/06/08 08:00:00,CO,WARNING\r\n"
         "\r\n"},
        {6,
         "VQ-3500 Data Sample (Trouble Events)\r\n"
         "Serial No.,VQ-0002\r\n"
         "Station ID,----------------\r\n"
         "User ID,\r\n"
         "Last Download,2010/06/03 09:30:00\r\n"
         "\r\n"
         "No,Date/Time,Gas/Body,Event\r\n"
         "1,2010/06/09 00:00:00,Body,Fail(ALK.)\r\n"
         "\r\n"},
        {7,
         "VQ-3500 Data Sample (Power Events)\r\n"
         "Serial No.,VQ-0002\r\n"
         "Station ID,----------------\r\n"
         "User ID,\r\n"
         "Last Download,2010/06/03 09:30:00\r\n"
         "\r\n"
         "No,Date/Time,Power\r\n"
         "1,2010/06/10 10:00:00,OFF\r\n"
         "2,2010/06/10 09:00:00,ON\r\n"
         "3,2010/06/10 08:00:00,OFF\r\n"
         "\r\n"},
        {8,
         "VQ-3500 Data Sample (Sensor History)\r\n"
         "Serial No.,VQ-0002\r\n"
         "Station ID,----------------\r\n"
         "User ID,\r\n"
         "Last Download,2010/06/03 09:30:00\r\n"
         "\r\n"
         "No,Date/Time,SensorNO,Gas,FullScale\r\n"
         "\r\n"},
        {9,
         "VQ-3500 Data Sample (Bar Hole)\r\n"
         "Property,Value\r\n"
         "Name,bh03100000_VQ-0001\r\n"
         "Sampling Date/Time,2010/05/03 09:30:00 to 2010/05/03 17:45:00\r\n"
         "Serial No.,VQ-0001\r\n"
         "Station ID,ROOM 1\r\n"
         "User ID,ALICE\r\n"
         "-----,-----\r\n"
         "Interval Time (sec),10\r\n"
         "Gas,Avg,Max,Max Date/Time,Min,Min Date/Time,Warning,Alarm\r\n"
         "CO(500ppm),12 ppm,35 ppm,05/03 12:00:00,0 ppm,05/03 10:00:00,200 ppm,400 ppm\r\n"
         "----(---),-----,-----,-----,-----,-----,-----,-----\r\n"
         "\r\n"
         "\r\n"},
        {10,
         "VQ-3500 Data Sample (Bump Test)\r\n"
         "Serial No.,VQ-0002\r\n"
         "Station ID,----------------\r\n"
         "User ID,----------------\r\n"
         "Last Download,2010/06/03 09:30:00\r\n"
         "\r\n"
         "No,Date/Time,,CO(500ppm),----(---),----(---),----(---),----(---)\r\n"
         "1,2010/06/07 00:00:00,Test Result,95 ppm,-----,-----,-----,-----\r\n"
         ",,Concentration,100 ppm,-----,-----,-----,-----\r\n"
         ",,Judge,PASS,-----,-----,-----,-----\r\n"
         "\r\n"},
        {11,
         "VQ-3500 Data Sample (Snap Shot)\r\n"
         "Property,Value\r\n"
         "Name,ss03120000_VQ-0001\r\n"
         "Sampling Date/Time,2010/05/03 09:30:00\r\n"
         "Serial No.,VQ-0001\r\n"
         "Station ID,ROOM 1\r\n"
         "User ID,ALICE\r\n"
         "\r\n"
         "No,Date/Time,CO\r\n"
         "1,2010/05/03 09:30:00,12.5 ppm\r\n"
         ",,ALARM\r\n"
         "\r\n"},
    };
    return texts;
}

// The alarm trend's export: its head, then one row a sample (row 361 the alarm moment), then an
// empty line.
const QString AlarmTrendHead = QStringLiteral(
    "VQ-3500 Data Sample (Alarm Trend)\r\n"
    "Property,Value\r\n"
    "Name,al03113000_VQ-0001\r\n"
    "Alarm Date/Time,2010/05/03 09:30:00\r\n"
    "Serial No.,VQ-0001\r\n"
    "Station ID,ROOM 1\r\n"
    "User ID,ALICE\r\n"
    "Data Count,720\r\n"
    "Interval Time (sec),10\r\n"
    "Gas,Warning,Alarm\r\n"
    "CO(500ppm),200 ppm,400 ppm\r\n"
    "----(---),-----,-----\r\n"
    "\r\n"
    "No,Date/Time,CO(500ppm),----(---)\r\n");
// These are rows 1, 2, 360, 361, 362 and 720: both ends, plus the alarm moment with its
// neighbours. The test compares them with the split list at indexes 0, 1, 359, 360, 361 and 719.
const QStringList AlarmTrendRows = {
    QStringLiteral("1,2009/07/06 00:00:00,5 ppm,-----"),
    QStringLiteral("2,2009/07/07 00:00:00,6 ppm,-----"),
    QStringLiteral("360,2010/06/30 00:00:00,44 ppm,-----"),
    QStringLiteral("361,2010/07/01 00:00:00,212 ppm,-----"),
    QStringLiteral("362,2010/07/02 00:00:00,6 ppm,-----"),
    QStringLiteral("720,2011/06/25 00:00:00,44 ppm,-----")
};

// Each test gets a new temporary work folder holding one log of every kind, and a started main
// window. db is a second connection to the same database file, used to read and change rows behind
// the window.
class BrowseExportRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The program's folders are set up first, then the store is created, then the window
        // starts on it. The map gives each kind's log sequence number.
        PrepareProgramRun(dir.path());
        seq = CreateStoreOfEveryKind(dir.path());
        ASSERT_FALSE(seq.isEmpty());
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
        // The test's connection opens Globals::DatabasePath only after the window has started.
        ASSERT_TRUE(db.Open(Globals::DatabasePath));
        // The snap shot's alarm flags: the alarm bit.
        ASSERT_TRUE(db.Execute("Update SnapShot Set Gas1sts = 2 Where RelNo = ?", {seq[11]}));
    }
    void TearDown() override
    {
        // The test connection is closed before the window is destroyed, and VQ3500_PORTS is
        // cleared so it does not reach the next test.
        db.Close();
        w.reset();
        qunsetenv("VQ3500_PORTS");
    }
    // Builds a file path inside the temporary work folder.
    QString Path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    QHash<int, qint32> seq;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
    Db db;
    // Holds the export path of the current kind, kept for the failure messages.
    QString answer;
};
} // namespace

TEST_F(BrowseExportRun, EveryKindIsExportedAsStored)
{
    // Every message box is answered Yes and recorded. The test ends by expecting none at all, so a
    // box anywhere in the ten exports fails it.
    prompts.boxes.clear();
    prompts.defaultAnswer = QMessageBox::Yes;
    // This is a reference to the live list, so later reads see the boxes recorded during the
    // clicks.
    const QList<UserPrompts::Box> &boxes = prompts.boxes;
    // The loop covers ten kinds; 4 is not among them.
    for (int kind : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(kind);
        // The log is opened the way View Data opens it. Page 3 is the Log Browse page; page 2,
        // checked after Return, is the Data page.
        w->OpenLogDetail(kind, seq[kind]);
        ASSERT_EQ(w->VisiblePage(), 3);
        answer = Path(QStringLiteral("kind%1.csv").arg(kind));
        // Each export takes one queued file choice: the path and 1.
        prompts.saveAnswers << UserPrompts::FileChoice{answer, 1};
        // cmdBrowse[2] is Export, and it is checked to be enabled before it is clicked.
        ASSERT_TRUE(w->logBrowsePage()->cmdBrowse[2]->isEnabled());
        w->logBrowsePage()->cmdBrowse[2]->click();
        // When the path is wrong, the first box's text is printed with the failure.
        EXPECT_EQ(w->lastExport().Path().toStdString(), answer.toStdString()) << boxes.value(0).text.toStdString();
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Every kind except the alarm trend is compared whole, as the file's UTF-8 text.
        if (kind != 2) {
            EXPECT_EQ(text.toStdString(), ExpectedExports().value(kind).toStdString());
            continue;
        }
        ASSERT_TRUE(text.startsWith(AlarmTrendHead)) << text.left(600).toStdString();
        // Splitting on CRLF gives the 720 rows, then the empty line, then the empty text after the
        // final CRLF: 722 parts.
        const QStringList rows = text.mid(AlarmTrendHead.size()).split(CrLf);
        ASSERT_EQ(rows.size(), 722) << "720 samples, an empty line and the end";
        // The numbering runs from 1 without gaps: rows[0] starts "1," and rows[719] starts "720,".
        for (int n = 0; n < 720; ++n)
            ASSERT_TRUE(rows[n].startsWith(QString::number(n + 1) + u',')) << rows[n].toStdString();
        EXPECT_EQ((QStringList{rows[0], rows[1], rows[359], rows[360], rows[361], rows[719]}), AlarmTrendRows);
        EXPECT_EQ(rows[720], QString());
        EXPECT_EQ(rows[721], QString());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    // Every progress window that was begun was also ended (depth 0), and each of the ten exports
    // began exactly one.
    EXPECT_EQ(prompts.progressDepth, 0);
    EXPECT_EQ(prompts.progressBegun, 10) << "one progress window per export";

    // Return shows the Data page again.
    w->logBrowsePage()->cmdBrowse[4]->click();
    // Return on the Log Browse page brings the Data page back.
    EXPECT_EQ(w->VisiblePage(), 2);
}

namespace
{
// A work folder seeded by the program's own decoders and stores (trends with events of both gases).
class SeededBrowseRun : public ::testing::Test
{
  protected:
    // Here the store comes from SeedStore, and the language is set before the store is built. It
    // comes from Edition, so subclasses can change it.
    void SetUp() override
    {
        PrepareProgramRun(dir.path());
        QLocale::setDefault(Edition());
        // The store is built with false, and only ok is checked.
        ASSERT_TRUE(SeedStore::Build(dir.path(), false).ok);
        // Program values are reset to the seeded folder before the window starts on it.
        ResetProgramValues(dir.path());
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
        ASSERT_TRUE(db.Open(Globals::DatabasePath));
    }
    void TearDown() override
    {
        db.Close();
        w.reset();
        qunsetenv("VQ3500_PORTS");
    }
    // The language the window starts in.
    virtual QLocale Edition() const { return QLocale(QLocale::English, QLocale::UnitedStates); }

    // The interval trend with the most stored events.
    qint32 TrendWithMostEvents()
    {
        // Groups the events by their log and orders the groups by count, so the first row is a log
        // with the most events. Ties go to whichever row the database returns first.
        DbRecordSet most =
            db.OpenRecordset("Select RelNo, Count(*) As N From Interval_Event Group By RelNo Order By N Desc");
        // Returns 0 when no events are stored, which the callers reject with ASSERT_GT.
        return most.Eof() ? 0 : qint32(most.IntField("RelNo"));
    }
    // The open log exported through the page's Export button into the work folder's file `name`.
    QStringList ExportedLines(const QString &name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        // The queued choice answers the Export's file dialog.
        prompts.saveAnswers << UserPrompts::FileChoice{path, 1};
        w->logBrowsePage()->cmdBrowse[2]->click();
        QFile file(path);
        // The lines are split on CRLF, so a file ending in CRLF gives an empty last element. A
        // file that does not open gives an empty list.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split("\r\n") : QStringList();
    }
    // How each stored event row of the trend ends in the export: its time and the states of both gases.
    QStringList EventRowEnds(qint32 seqNo)
    {
        // Maps codes -101, -103 and -104 to the texts the table shows. Any other code gives "?",
        // which matches no exported row.
        static const QHash<qint64, QString> states{{-101, "-----"}, {-103, "WARNING"}, {-104, "ALARM"}};
        QStringList ends;
        // Walks the events in stored order. Each gives the row's tail after its number:
        // ",date,first gas state,second gas state".
        DbRecordSet events = db.OpenRecordset("Select * From Interval_Event Where RelNo = ? Order By SeqNo", {seqNo});
        for (; !events.Eof(); events.MoveNext())
            ends << ',' + Ymd(events.RealField("Datetimes")) + ',' +
                        states.value(events.IntField("Gas1Event", -101), "?") + ',' +
                        states.value(events.IntField("Gas2Event", -101), "?");
        return ends;
    }

    QTemporaryDir dir;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
    Db db;
};
} // namespace

TEST_F(SeededBrowseRun, IntervalTrendExportHoldsEveryEventRowWithBothGases)
{
    const qint32 seqNo = TrendWithMostEvents();
    ASSERT_GT(seqNo, 0);
    w->OpenLogDetail(1, seqNo);
    const QStringList lines = ExportedLines("trend.csv");
    // Finds the table's heading line. Index 0 is the title, so the heading must come later.
    const qsizetype header = lines.indexOf("No,Date/Time,CH4(100.0%LEL),----(---)");
    ASSERT_GT(header, 0);
    // Rows numbered 1, 2, 3 ... without gaps, to the end of the file.
    const QStringList rows = lines.mid(header + 1, lines.size() - header - 2);
    for (int n = 0; n < rows.size(); ++n)
        ASSERT_TRUE(rows[n].startsWith(QString::number(n + 1) + ',')) << rows[n].toStdString();
    EXPECT_EQ(lines.last(), "");
    // Every stored event row, with the states of both gases.
    const QStringList ends = EventRowEnds(seqNo);
    // Requiring at least two events makes the check below compare more than one row.
    ASSERT_GE(ends.size(), 2);
    for (const QString &end : ends)
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const QString &r) { return r.endsWith(end); }), 1)
            << end.toStdString();
}

// A trend whose stored folder is not "mm/yy" (a store written by another tool), chosen on the Data page
// and opened with View Data: it is refused with its folder named and does not open - the Data page
// stays, nothing of the log shown.
TEST_F(SeededBrowseRun, AnIntervalTrendWhoseFolderNamesNoFileIsRefusedAndDoesNotOpen)
{
    // Every interval trend gets a folder that is not of the mm/yy form.
    ASSERT_TRUE(db.Execute("Update Log_Head Set FolderID = '2024-05' Where Types = 1"));
    // Button 2 shows the Data page.
    w->cmdInst_Click(2);
    DataPage &page = *w->dataPage();
    bool chosen = false;
    // Walks the log tree for the first node of type 1 whose letter is a type letter and which can
    // be selected, then clicks it as a user would.
    for (int i = 0; i < page.Tree().Count() && !chosen; ++i) {
        const LogTree::Node node = page.Tree().At(i);
        chosen = node.type == 1 && LogKinds::IsTypeLetter(node.letter) && page.SelectNode(node.key);
        if (chosen)
            page.tvwLog_NodeClick(node.key);
    }
    ASSERT_TRUE(chosen);
    ASSERT_EQ(page.SelectedDataType, 1);
    prompts.boxes.clear();
    // This is View Data; exactly one box must follow, naming the folder at its end.
    page.cmdDetail_Click();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.endsWith("its stored folder \"2024-05\" is not of the form mm/yy."))
        << prompts.boxes[0].text.toStdString();
    // The Data page stays visible.
    EXPECT_EQ(w->VisiblePage(), 2);
    ScreenshotTour::Grab(w.get(), QStringLiteral("refused-folder-data-page"));
}

// A log whose start date is not stored (NULL) keeps its samples and events: the trend file is whole,
// and every event row is shown and exported; the date itself is empty where it is shown.
TEST_F(SeededBrowseRun, AnIntervalTrendWithoutAStoredStartDateKeepsItsSamplesAndEvents)
{
    const qint32 seqNo = TrendWithMostEvents();
    ASSERT_GT(seqNo, 0);
    // The chosen trend's start date becomes NULL in the store.
    ASSERT_TRUE(db.Execute("Update Log_Head Set Dates = NULL Where SeqNo = ?", {seqNo}));
    prompts.boxes.clear();
    w->OpenLogDetail(1, seqNo);
    // Opening the trend must raise no box.
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.value(0).text.toStdString();

    Grid &grid = *w->logBrowsePage()->vfgBrowse;
    int alarms = 0;
    // Counts the ALARM cells in the first gas column of the shown grid, skipping the heading row.
    for (int r = 1; r < grid.Rows(); ++r)
        alarms += grid.TextMatrix(r, 2) == "ALARM" ? 1 : 0;
    EXPECT_GT(alarms, 0) << "the alarm events are rows of the table";

    const QStringList lines = ExportedLines("undated.csv");
    const qsizetype sampling = lines.indexOf(QRegularExpression("^Sampling Date/Time,.*"));
    ASSERT_GE(sampling, 0);
    // The empty start leaves ", to " right after the label.
    EXPECT_TRUE(lines[sampling].startsWith("Sampling Date/Time, to ")) << lines[sampling].toStdString();
    const QStringList ends = EventRowEnds(seqNo);
    ASSERT_GE(ends.size(), 2);
    // Every event tail appears exactly once among all export lines, not only among the table rows.
    for (const QString &end : ends)
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.endsWith(end); }), 1)
            << end.toStdString();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.boxes.value(0).text.toStdString();
}

TEST_F(SeededBrowseRun, AlarmCellOfTheTrendTableFindsTheAlarmTrendOfThatMoment)
{
    // Takes the first stored alarm event of the first gas, with its log and moment.
    DbRecordSet event = db.OpenRecordset("Select * From Interval_Event Where Gas1Event = -104 Order By SeqNo");
    ASSERT_FALSE(event.Eof());
    const qint32 seqNo = qint32(event.IntField("RelNo"));
    const DateValue at = event.DateField("Datetimes");
    // An alarm trend of the same instrument, dated 20 s after the alarm event.
    DbRecordSet trend = db.OpenRecordset("Select SeqNo From Log_Head Where Types = 2 And SerialNo = "
                                         "(Select SerialNo From Log_Head Where SeqNo = ?) Order By SeqNo",
                                         {seqNo});
    ASSERT_FALSE(trend.Eof());
    const qint32 alarmTrend = qint32(trend.IntField("SeqNo"));
    // Dating the alarm trend 20 s after the event lets the search from the alarm cell find it.
    ASSERT_TRUE(db.Execute("Update Log_Head Set Dates = ? Where SeqNo = ?", {at.addSeconds(20).value(), alarmTrend}));
    w->OpenLogDetail(1, seqNo);
    QList<AlarmTrendRequest> requests;
    // Records every request the window emits, so the test can check it is emitted once.
    QObject::connect(w.get(), &frmMain::AlarmTrendDetailRequested,
                     [&](const AlarmTrendRequest &request) { requests << request; });

    Grid &grid = *w->logBrowsePage()->vfgBrowse;
    int row = -1;
    // Finds the ALARM row whose date text equals the event moment in general-date form.
    for (int r = 1; r < grid.Rows() && row < 0; ++r) {
        if (grid.TextMatrix(r, 2) == "ALARM" && grid.TextMatrix(r, 1) == at.toGeneralDate())
            row = r;
    }
    ASSERT_GT(row, 0);
    // The grid row is mapped to the model row before the index is built.
    const QModelIndex cell = grid.model().index(grid.model().modelRow(row), 2);
    // Scrolling brings the cell's rectangle into the viewport for the click.
    grid.scrollTo(cell);
    prompts.boxes.clear();
    prompts.defaultAnswer = QMessageBox::Ok;
    const QList<UserPrompts::Box> &boxes = prompts.boxes;
    // The detail window opens modally with the request; its Return closes it.
    qint32 shownSeqNo = 0;
    // The handler runs when the next modal window opens. It records the log shown and presses
    // Return (button 4), which closes the window so the click can return.
    ModalCheck::OnNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<frmIntermittence *>(modal);
        ASSERT_NE(window, nullptr);
        shownSeqNo = window->DetailSeqNo;
        window->cmdBrowse_Click(4);
    });
    // A click at the cell's centre starts the search.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].DetailDataType, 2);
    EXPECT_EQ(requests[0].DetailSeqNo, alarmTrend);
    EXPECT_EQ(requests[0].DetailBaseDate.toYmdHms(), at.toYmdHms());
    EXPECT_EQ(shownSeqNo, alarmTrend);
    // After Return the detail window is hidden again.
    EXPECT_FALSE(w->detailWindow().isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
}

TEST_F(SeededBrowseRun, PrintOfAnIntervalTrendIsItsTableReport)
{
    // Takes the log of the first stored event, an interval trend with events.
    DbRecordSet log = db.OpenRecordset("Select RelNo From Interval_Event Order By SeqNo");
    ASSERT_FALSE(log.Eof());
    w->OpenLogDetail(1, qint32(log.IntField("RelNo")));
    const QString pdf = QDir(dir.path()).filePath("trend.pdf");
    // The printer list is replaced by an empty list with an empty name.
    Printers::Override printers({}, QString());
    // The engine writes the printed pages to the PDF path.
    PrintFixtures::AnsweredEngine printing;
    printing.pdfPath = pdf;
    w->setPrintDevices(printing);
    // cmdBrowse[0] is Print, and no box may follow it.
    w->logBrowsePage()->cmdBrowse[0]->click();
    EXPECT_TRUE(prompts.BoxTexts().isEmpty()) << prompts.BoxTexts().join("|").toStdString();
    // When VQ3500_KEEP_PDF is set, it names where a copy of the PDF is kept.
    if (!qEnvironmentVariableIsEmpty("VQ3500_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VQ3500_KEEP_PDF"));
    // The pages' text: the report's title and the table's heading and rows.
    QProcess text;
    // pdftotext must be on the path. -layout keeps each table row on one line, and "-" sends the
    // text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits at most 30 seconds for the conversion.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QStringLiteral("(Interval Trend)"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("iv10080000_VQ3500-0001")));
    // The \s+ in the patterns accepts whatever spacing the layout puts between columns.
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("Data Count\\s+128\\s"))));
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("No\\s+Date/Time\\s+CH4\\(100\\.0%LEL\\)"))));
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("\\b1\\s+5/10/2024 8:00:10 AM\\s+10\\.0 %LEL"))));
    // Row 128 is the last row, an ALARM event, matching the Data Count of 128.
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("\\b128\\s+5/10/2024 8:20:52 AM\\s+ALARM"))));
}

namespace
{
// Prints the open log on a recording surface of a letter page's printable area, or into a PDF file
// beside it when VQ3500_KEEP_PDF names a folder (to look at the pages).
class KeptSurface : public RecordingSurface
{
  public:
    // The size goes straight to RecordingSurface, and the list reference is kept for the
    // destructor.
    explicit KeptSurface(QList<Op> &into) : RecordingSurface(11520, 14400), m_into(into) {}
    // On destruction the recorded operations are copied into the caller's list, so they can be
    // read after the report closes the surface. The list must outlive the surface.
    ~KeptSurface() override { m_into = Ops(); }

  private:
    QList<Op> &m_into;
};
} // namespace

// The reports of the seeded store in one edition.
class SeededReports : public SeededBrowseRun, public ::testing::WithParamInterface<QLocale::Language>
{
  protected:
    // The window starts in the parameter's language.
    QLocale Edition() const override { return QLocale(GetParam()); }
    void TearDown() override
    {
        SeededBrowseRun::TearDown();
        // After the base TearDown, the default locale goes back to US English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

// No two printed texts touch in the report of any log of any kind, in either edition, on the
// recording surface's fixed metrics (wider than a printer's font of the same size).
TEST_P(SeededReports, NoTwoPrintedTextsTouchInAnyReport)
{
    // Walks every stored log, ordered by type and then by sequence number.
    DbRecordSet logs = db.OpenRecordset("Select SeqNo, Types, Names From Log_Head Order By Types, SeqNo");
    int printed = 0;
    for (; !logs.Eof(); logs.MoveNext()) {
        const qint32 seqNo = qint32(logs.IntField("SeqNo"));
        const int types = int(logs.IntField("Types"));
        const QString name = logs.TextField("Names");
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(types).arg(seqNo).arg(name).toStdString());
        w->OpenLogDetail(types, seqNo);
        QList<RecordingSurface::Op> ops;
        // Each report gets an empty printer list.
        Printers::Override printers({}, QString());
        const QString keep = qEnvironmentVariable("VQ3500_KEEP_PDF");
        // The report on the recording surface, or into a kept PDF file.
        struct Devices : PrintDevices {
            QList<RecordingSurface::Op> *ops = nullptr;
            QString pdf;
            qint16 ChoosePrinter(QWidget *) override { return 0; }
            std::unique_ptr<PrintSurface> Open(int, UserPrompts &, QWidget *, QString *failure) override
            {
                if (!pdf.isEmpty())
                    return PrintTargets::OpenPdfFile(pdf, failure);
                return std::make_unique<KeptSurface>(*ops);
            }
            DateValue Now() const override { return DateValue::now(); }
        } devices;
        // ops lives for one iteration, and the surface writes into it when it is destroyed.
        devices.ops = &ops;
        if (!keep.isEmpty())
            devices.pdf = QDir(keep).filePath(
                QStringLiteral("report-%1-%2-%3.pdf").arg(QLocale().name().left(2)).arg(types).arg(seqNo));
        w->setPrintDevices(devices);
        // Only boxes raised by this print count as failures.
        const qsizetype boxesBefore = prompts.boxes.size();
        w->logBrowsePage()->cmdBrowse[0]->click();
        const QStringList failures = prompts.BoxTexts().mid(boxesBefore);
        EXPECT_TRUE(failures.isEmpty()) << failures.join("|").toStdString();
        // The overlap and font checks need the recording surface, so a run that keeps PDFs skips
        // them.
        if (keep.isEmpty()) {
            ASSERT_FALSE(ops.isEmpty());
            // Each overlapping pair of text operations is reported as a failure naming both texts,
            // their page and their positions.
            for (const auto &[a, b] : RecordingSurface::OverlappingTexts(ops))
                ADD_FAILURE() << "page " << ops[a].page << ": \"" << ops[a].text.toStdString() << "\" at "
                              << ops[a].x1 << "," << ops[a].y1 << " touches \"" << ops[b].text.toStdString()
                              << "\" at " << ops[b].x1 << "," << ops[b].y1;
            // The page has room for every trend table's row numbers and dates: none prints smaller.
            QStringList smaller;
            // For trend kinds 1 and 2, every non-empty text below size 9 is collected.
            for (const RecordingSurface::Op &op : ops)
                if ((types == 1 || types == 2) && op.kind == RecordingSurface::Kind::Text && !op.text.isEmpty() &&
                    op.fontSize < 9)
                    smaller << QStringLiteral("page %1: \"%2\"").arg(op.page).arg(op.text);
            EXPECT_TRUE(smaller.isEmpty()) << smaller.size() << " texts smaller, " << smaller.value(0).toStdString();
        }
        ++printed;
    }
    // At least 20 logs must have printed, so an emptied store cannot pass unnoticed.
    EXPECT_GE(printed, 20);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SeededReports, ::testing::Values(QLocale::English, QLocale::Japanese),
    [](const ::testing::TestParamInfo<QLocale::Language> &info) {
        // The case names come from the language names.
        return CaseNames::Of(QLocale::languageToString(info.param));
    });
