// The Data page in the running main window, on a work folder that holds one log of every kind: the
// tree of each grouping, the list and preview of each kind, the deletions behind the password and
// "View Data". With VQ3500_SCREENSHOTS set, the page is saved as a picture at every preview.

#include "mainwindow/frmMain.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "browse/LogBrowse.h"
#include "browse/LogBrowsePage.h"
#include "core/Globals.h"
#include "core/ProgramSwitches.h"
#include "core/Settings.h"
#include "grid/Grid.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ScreenshotTour.h"
#include "navigator/DataPage.h"
#include "navigator/frmPassword.h"
#include "settings/InstrumentsPage.h"
#include "testsupport/SeedStore.h"
#include "testsupport/StoreRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace MainWindowTestSupport;

namespace
{

class DataPageRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareProgramRun(dir.path());
        // The store first, as an earlier run of the program would have left it.
        seq = CreateStoreOfEveryKind(dir.path());
        ASSERT_FALSE(seq.isEmpty());
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
        page = w->dataPage();
        w->cmdInst(2)->click();
    }
    void TearDown() override
    {
        w.reset();
        qunsetenv("VQ3500_PORTS");
    }
    QString Path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // Texts of the children of a tree item, through the tree view's model.
    QStringList Children(const QModelIndex &parent) const
    {
        QStringList texts;
        const QAbstractItemModel *m = page->tvwLog->model();
        for (int r = 0; r < m->rowCount(parent); ++r)
            texts << m->index(r, 0, parent).data().toString();
        return texts;
    }
    QModelIndex Root() const { return page->tvwLog->model()->index(0, 0); }
    QModelIndex Child(const QModelIndex &parent, int row) const { return page->tvwLog->model()->index(row, 0, parent); }

    // Clicks a tree node as the user does.
    void ClickNode(const QString &key)
    {
        ASSERT_TRUE(page->SelectNode(key));
        const QRect rect = page->tvwLog->visualRect(page->tvwLog->currentIndex());
        QTest::mouseClick(page->tvwLog->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_EQ(page->SelectedNodeKey(), key);
    }
    void RightClickEntry(int row)
    {
        const QRect rect = page->lvwLog->visualRect(page->lvwLog->model()->index(row, 0));
        QTest::mouseClick(page->lvwLog->viewport(), Qt::RightButton, {}, rect.center());
    }
    // Types the entries into the password window, one per press of Continue, once it is shown.
    // The next password window: each entry typed and Continue pressed.
    void TypePasswords(const QStringList &entries)
    {
        prompts.dialogSteps << [entries](QDialog &dialog) {
            auto &window = dynamic_cast<frmPassword &>(dialog);
            window.show();
            ScreenshotTour::Grab(&window, QStringLiteral("data-password"));
            for (const QString &entry : entries) {
                window.txtPass->setText(entry);
                window.cmdPass[0]->click();
            }
            return window.result();
        };
    }
    QStringList DataFiles() const
    {
        QStringList files;
        for (const QString &f : QDir(Path("Data/10/05")).entryList(QDir::Files))
            files << f;
        return files;
    }

    QTemporaryDir dir;
    QHash<int, qint32> seq;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
    DataPage *page = nullptr;
};

TEST_F(DataPageRun, TreeOfEveryGroupingListAndPreviewOfEveryKind)
{
    EXPECT_EQ(w->VisiblePage(), 2);
    EXPECT_FALSE(w->TreeDirty());
    EXPECT_EQ(Children(QModelIndex()), QStringList{"VQ-3500 Data"});
    EXPECT_EQ(Children(Root()), (QStringList{"05/10", "06/10"}));
    EXPECT_EQ(Children(Child(Root(), 0)), (QStringList{"Interval Trend", "BarHole", "SnapShot", "Alarm Trend"}));
    // Power events have no folder without the -3500 switch.
    EXPECT_EQ(Children(Child(Root(), 1)), (QStringList{"BumpTest", "Calibration History", "Alarm Events",
                                                         "Trouble Events", "Sensor Change History"}));
    ScreenshotTour::Grab(w.get(), "data-tree");

    page->chkLog[0]->click();
    EXPECT_EQ(Children(Root()), (QStringList{"VQ-0001", "VQ-0002"}));
    EXPECT_EQ(page->SelectedNodeKey(), "0 #");
    page->chkLog[1]->click();
    page->chkLog[2]->click();
    const QString dashes(16, u'-');
    EXPECT_EQ(Children(Child(Root(), 1)), QStringList{dashes});
    EXPECT_EQ(Children(Child(Child(Root(), 1), 0)), QStringList{dashes});
    EXPECT_EQ(Children(Child(Child(Child(Root(), 0), 0), 0)), QStringList{"05/10"});
    EXPECT_EQ(Children(Child(Root(), 0)), QStringList{"ROOM 1"});
    for (QCheckBox *box : page->chkLog)
        box->click();
    EXPECT_EQ(Children(Root()), (QStringList{"05/10", "06/10"}));

    const struct {
        const char *folder;
        int types;
        const char *name;
        int previewRows;
        QString cell11;
    } kinds[] = {
        {"05/10 I", 1, "iv03093000_VQ-0001", 16, "iv03093000_VQ-0001"},
        {"05/10 J", 9, "bh03100000_VQ-0001", 16, "bh03100000_VQ-0001"},
        {"05/10 O", 11, "ss03120000_VQ-0001", 8, "ss03120000_VQ-0001"},
        {"05/10 A", 2, "al03113000_VQ-0001", 12, "al03113000_VQ-0001"},
        {"06/10 N", 10, "bt_VQ-0002", 7, "CO(500ppm)"},
        {"06/10 D", 3, "ch_VQ-0002", 14, "CO(500ppm)"},
        {"06/10 E", 5, "ae_VQ-0002", 11, "CO"},
        {"06/10 B", 6, "te_VQ-0002", 2, "Body"},
        {"06/10 X", 8, "sc_VQ-0002", 2, ""},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.folder);
        ClickNode(k.folder);
        ASSERT_EQ(page->List().Count(), 1);
        EXPECT_EQ(page->List().At(0).text, k.name);
        EXPECT_EQ(page->List().At(0).key.section(' ', 0, 0).toInt(), seq[k.types]);
        EXPECT_EQ(page->vfgLog->Rows(), k.previewRows);
        EXPECT_EQ(page->vfgLog->TextMatrix(1, 1), k.cell11);
        EXPECT_TRUE(page->cmdListCSV->isEnabled());
        ScreenshotTour::Grab(w.get(), QStringLiteral("data-preview-%1").arg(k.types));
    }
    // The alarm trend's value row holds its first gas at the alarm moment, record 361 of its file.
    ClickNode("05/10 A");
    EXPECT_EQ(page->vfgLog->TextMatrix(9, 1), "212 ppm");
    EXPECT_FLOAT_EQ(page->PeakValue[0], 212.0f);
}

TEST_F(DataPageRun, DeletionsBehindThePasswordRemoveExactlyWhatTheyName)
{
    const QStringList filesBefore = DataFiles();
    ASSERT_EQ(filesBefore.size(), 3);
    const int logs = StoreRows::Count("Log_Head");

    // One snap shot: the wrong password first, then the window closed: nothing happens.
    ClickNode("05/10 O");
    RightClickEntry(0);
    EXPECT_EQ(page->DeleteTag, QString::number(seq[11]) + " c");
    TypePasswords({"nope", ""});
    page->mnuDelete->trigger();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Incorrect Password Entered");
    EXPECT_EQ(StoreRows::Count("Log_Head"), logs);

    prompts.boxAnswers << QMessageBox::Yes;
    TypePasswords({"WOD"});
    page->mnuDelete->trigger();
    EXPECT_EQ(prompts.boxes.last().text, "Delete sample ss03120000_VQ-0001.\r\nReady?");
    EXPECT_EQ(StoreRows::Count("Log_Head"), logs - 1);
    EXPECT_EQ(StoreRows::Count("SnapShot"), 0);
    EXPECT_EQ(DataFiles(), filesBefore);
    EXPECT_EQ(page->List().Count(), 0);
    EXPECT_FALSE(page->cmdDetail->isEnabled());

    // The alarm-trend folder: its log, rows and file, nothing else.
    page->tvwLog_MouseDown(2, "05/10 A");
    prompts.boxAnswers << QMessageBox::Yes;
    TypePasswords({"wod"});
    page->mnuDelete->trigger();
    EXPECT_EQ(StoreRows::Count("Log_Head"), logs - 2);
    EXPECT_EQ(StoreRows::Count("Alarm_Data"), 0);
    EXPECT_EQ(StoreRows::Count("Interval_Data"), 1);
    EXPECT_EQ(DataFiles(), (QStringList{"bh03100000_VQ-0001.Dat", "iv03093000_VQ-0001.Dat"}));
    EXPECT_EQ(page->SelectedNodeKey(), "05/10 M");

    // Everything: the log tables and the data folder empty, the latest calibrations kept.
    page->tvwLog_MouseDown(2, "0 #");
    prompts.boxAnswers << QMessageBox::Yes;
    TypePasswords({"wod"});
    page->mnuDelete->trigger();
    EXPECT_EQ(prompts.boxes.last().title, "Delete Samples");
    for (const char *table : {"Log_Head", "Interval_Data", "cHistory", "Bump", "Alarm_Event", "Trouble_Event",
                              "Power_Event"})
        EXPECT_EQ(StoreRows::Count(table), 0) << table;
    EXPECT_EQ(StoreRows::Count("cLatestHist"), 1);
    EXPECT_TRUE(QDir(Path("Data")).exists());
    EXPECT_TRUE(QDir(Path("Data")).isEmpty());
    EXPECT_EQ(Children(Root()), QStringList{});
}

TEST_F(DataPageRun, ViewDataHandsTheSelectedLogToTheLogBrowsePage)
{
    ClickNode("06/10 E");
    EXPECT_TRUE(page->cmdDetail->isEnabled());
    page->cmdDetail->click();
    EXPECT_EQ(w->logBrowse().SelectedDataType(), 5);
    EXPECT_EQ(w->logBrowse().SelectedSeqNo(), seq[5]);
    EXPECT_EQ(w->VisiblePage(), 3);
}

// The debug-mode Instrument button: the instrument stored with the chosen log fills the Instruments
// page, which is shown.
TEST_F(DataPageRun, InstrumentButtonShowsTheStoredInstrumentOnTheInstrumentsPage)
{
    InstrumentsPage *inst = w->instrumentsPage();
    ASSERT_EQ(inst->lblInstValue[0]->text(), "");
    ClickNode("05/10 I");
    ASSERT_TRUE(page->cmdLogInst->isEnabled());
    page->cmdLogInst->click();
    EXPECT_EQ(w->VisiblePage(), 1);
    EXPECT_EQ(inst->lblInstValue[0]->text(), "VQ-0001");
    EXPECT_EQ(inst->lblInstValue[1]->text(), "ROOM 1");
    EXPECT_EQ(inst->lblInstValue[2]->text(), "ALICE");
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

// The debug-mode raw-data box: once ticked, the next reload of an interval trend writes its samples
// beside the program as CSV; before, none is written.
TEST_F(DataPageRun, RawDataBoxMakesTheNextIntervalTrendReloadWriteItsCsv)
{
    const QString csv = Path("iv03093000_VQ-0001.csv");
    ClickNode("05/10 I");
    page->cmdDetail->click();
    ASSERT_EQ(w->VisiblePage(), 3);
    EXPECT_FALSE(QFile::exists(csv));

    w->cmdInst(2)->click();
    page->chkRawData->click();
    ASSERT_TRUE(page->chkRawData->isChecked());
    page->cmdDetail->click();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 49); // 48 samples, each ended by CR LF
    EXPECT_EQ(lines[0], "7/6/2009,5,0,0,0,0\r");
    EXPECT_EQ(lines[47], "8/22/2009,12,0,0,0,0\r");
}

// With the full view off in the settings, View Data opens an interval trend condensed.
TEST_F(DataPageRun, ViewDataOpensAnIntervalTrendCondensedWhenTheFullViewIsOff)
{
    const bool completely = Globals::Settings.CompletelyView;
    QCheckBox *box = w->logBrowsePage()->chkOutline;
    ClickNode("05/10 I");
    Globals::Settings.CompletelyView = true;
    page->cmdDetail->click();
    Globals::Settings.CompletelyView = completely;
    ASSERT_EQ(w->VisiblePage(), 3);
    EXPECT_FALSE(box->isChecked());

    w->cmdInst(2)->click();
    Globals::Settings.CompletelyView = false;
    page->cmdDetail->click();
    Globals::Settings.CompletelyView = completely;
    ASSERT_EQ(w->VisiblePage(), 3);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(w->logBrowse().CondensedView());
}

// The store as the program's own decoders and stores write it: every kind listed under its folders
// and previewed, with power events shown under the -3500 switch.
TEST(DataPageOnTheProgramsStore, EveryKindListedAndPreviewed)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qputenv("VQ3500_PORTS", "");
    QTemporaryDir dir;
    ResetProgramValues(dir.path());
    const SeedStore::Outcome seeded = SeedStore::Build(dir.path(), false);
    ASSERT_TRUE(seeded.ok) << seeded.why.toStdString();
    ResetProgramValues(dir.path());
    ProgramSwitches::SetAtStart({.modelSwitch = true});
    WindowPrompts prompts;
    frmMain w(&prompts);
    w.FormInitialize();
    ASSERT_TRUE(w.FormLoad());
    w.cmdInst(2)->click();
    DataPage *page = w.dataPage();

    // Logs per kind as the list shows them: every stored log but alarm trends of sampling 2 or none.
    QMap<int, int> stored;
    Db db;
    ASSERT_TRUE(db.Open());
    DbRecordSet rows = db.OpenRecordset(
        "Select Types, Count(*) As N From Log_Head Where Not (Types = 2 And (Sampling Is Null Or Sampling = 2)) "
        "Group By Types");
    for (; !rows.Eof(); rows.MoveNext())
        stored[int(rows.IntField("Types"))] = int(rows.IntField("N"));
    db.Close();

    QMap<int, int> listed;
    for (int i = 0; i < page->Tree().Count(); ++i) {
        const LogTree::Node node = page->Tree().At(i);
        if (node.type == 0)
            continue;
        SCOPED_TRACE(node.key.toStdString());
        ASSERT_TRUE(page->SelectNode(node.key));
        page->tvwLog_NodeClick(node.key);
        listed[node.type] += page->List().Count();
        if (page->List().Count() == 0)
            continue;
        const QString first = page->List().At(0).text;
        if (node.type == 1 || node.type == 2 || node.type == 9 || node.type == 11) {
            EXPECT_EQ(page->vfgLog->TextMatrix(1, 1), first);
        } else {
            EXPECT_EQ(page->vfgLog->TextMatrix(0, 0), "DateTime");
        }
        EXPECT_TRUE(page->cmdDetail->isEnabled());
        ScreenshotTour::Grab(&w, QStringLiteral("seeded-%1-%2").arg(i, 3, 10, QLatin1Char('0')).arg(node.type));
    }
    EXPECT_EQ(listed, stored);
    for (const int type : {1, 2, 3, 5, 6, 7, 9, 10, 11})
        EXPECT_GT(listed.value(type), 0) << type;
    ProgramSwitches::SetAtStart({});
    qunsetenv("VQ3500_PORTS");
}

} // namespace

namespace
{
QStringList GridRow(const Grid &g, int row)
{
    QStringList texts;
    for (int c = 0; c < g.Cols(); ++c)
        texts << g.TextMatrix(row, c);
    return texts;
}
} // namespace

// View Data of every kind: the page's caption, buttons, summary and first and last table rows are those
// of the stored log (StoreRows::SeedEveryKind).
TEST_F(DataPageRun, ViewDataShowsEveryKindOnTheLogBrowsePage)
{
    LogBrowsePage *b = w->logBrowsePage();
    const Grid &summary = *b->vfgSummary;
    const Grid &table = *b->vfgBrowse;
    const struct {
        const char *node;
        const char *title;
        int summaryRows;
        int summaryRow;
        QStringList summaryCells; // the row's caption and first value
        int tableRows;
        QStringList first;
        QStringList last;
    } kinds[] = {
        {"05/10 I", "Data View(Interval Trend)", 16, 12, {"Min", "0 ppm"}, 49,
         {"1", "7/6/2009", "5 ppm", "-----", "-----", "-----"},
         {"48", "8/22/2009", "12 ppm", "-----", "-----", "-----"}},
        {"05/10 A", "Data View(Alarm Trend)", 11, 9, {"Warning", "200 ppm"}, 721,
         {"1", "7/6/2009", "5 ppm", "-----", "-----", "-----"},
         {"720", "6/25/2011", "44 ppm", "-----", "-----", "-----"}},
        {"05/10 O", "Data View(SnapShot)", 6, 1, {"Name", "ss03120000_VQ-0001"}, 3,
         {"1", "5/3/2010 9:30:00 AM", "12.5 ppm"}, {"", "", "STEL"}},
        {"06/10 N", "Data View(BumpTest)", 5, 4, {"Last Download", "6/3/2010 9:30:00 AM"}, 4,
         {"1", "6/7/2010", "Test Result", "95 ppm", "-----", "-----", "-----", "-----"},
         {"", "", "Judge", "PASS", "-----", "-----", "-----", "-----"}},
        {"06/10 D", "Data View(Calibration History)", 5, 1, {"Serial No.", "VQ-0002"}, 9,
         {"1", "6/4/2010", "Before", "483 ppm", "-----", "-----", "-----", "-----"},
         {"", "", "After", "500 ppm", "-----", "-----", "-----", "-----"}},
        {"06/10 E", "Data View(Alarm Events)", 5, 1, {"Serial No.", "VQ-0002"}, 13,
         {"1", "6/8/2010 8:11:00 AM", "CO", "ALARM"}, {"12", "6/8/2010 8:00:00 AM", "CO", "WARNING"}},
        {"06/10 B", "Data View(Trouble Events)", 5, 1, {"Serial No.", "VQ-0002"}, 2,
         {"1", "6/9/2010", "Body", "Fail(ALK.)"}, {"1", "6/9/2010", "Body", "Fail(ALK.)"}},
        {"06/10 X", "Data View(Sensor Change History)", 4, 1, {"Serial No.", "VQ-0002"}, 1,
         {"No", "Date/Time", "SensorNO", "Gas", "FullScale"}, {"No", "Date/Time", "SensorNO", "Gas", "FullScale"}},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.node);
        ClickNode(k.node);
        page->cmdDetail->click();
        EXPECT_EQ(w->VisiblePage(), 3);
        EXPECT_EQ(b->title(), k.title);
        for (int button : {0, 2, 3, 4})
            EXPECT_TRUE(b->cmdBrowse[size_t(button)]->isEnabled()) << button;
        EXPECT_FALSE(table.isHidden());
        ASSERT_EQ(summary.Rows(), k.summaryRows);
        EXPECT_EQ(GridRow(summary, k.summaryRow).mid(0, 2), k.summaryCells);
        ASSERT_EQ(table.Rows(), k.tableRows);
        EXPECT_EQ(GridRow(table, k.tableRows > 1 ? 1 : 0), k.first);
        EXPECT_EQ(GridRow(table, k.tableRows - 1), k.last);
        ScreenshotTour::Grab(w.get(), QStringLiteral("log-browse-%1").arg(QString::fromLatin1(k.node).right(1)));
        if (k.tableRows == 721) {
            // Detail brings the alarm moment, row 361 in red, to the middle of the grid.
            EXPECT_EQ(table.TextMatrix(361, 2), "212 ppm");
            EXPECT_EQ(table.CellBackColorAt(361, 1), QColor(255, 0, 0));
            const int top = table.TopRow(), bottom = table.BottomRow();
            EXPECT_GT(top, 300);
            EXPECT_LE(std::abs((361 - top) - (bottom - 361)), 1) << top << " " << bottom;
        }
        EXPECT_TRUE(summary.isHidden()) << "the summary grid stays hidden until asked for";
        w->cmdInst(2)->click();
    }

    // A bar hole shows its summary alone, without Summary.
    ClickNode("05/10 J");
    page->cmdDetail->click();
    EXPECT_EQ(b->title(), "Data View(BarHole)");
    EXPECT_FALSE(b->cmdBrowse[3]->isEnabled());
    EXPECT_TRUE(table.isHidden());
    EXPECT_FALSE(summary.isHidden());
    EXPECT_GT(summary.height(), b->height() * 7 / 10) << "the summary takes the table's place";
    EXPECT_EQ(GridRow(summary, 6)[1], "-----");
    EXPECT_EQ(table.TextMatrix(1, 2), "");
    ScreenshotTour::Grab(w.get(), QStringLiteral("log-browse-J"));
}
