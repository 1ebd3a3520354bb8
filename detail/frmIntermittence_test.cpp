// The detail window over a seeded store: an alarm trend of 720 samples loaded from the database and
// its trend file, shown, exported and printed as the user would.
#include "detail/frmIntermittence.h"

#include "browse/BrowseView.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "graph/uclQlmGraph.h"
#include "grid/Grid.h"
#include "testsupport/ScriptedPrompts.h"
#include "records/LogFields.h"
#include "records/clsAlarm.h"
#include "testsupport/PrintFixtures_test.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/SeedStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Gathers the texts of columns 0 to 3 of one grid row, so a test can compare a whole row in one
// expectation.
QStringList FirstFourCells(const Grid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < 4; ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

// Reads the whole file. A missing or unopenable file gives an empty array, so a content
// expectation fails instead of the test stopping.
QByteArray Content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window's prompts in a test: the save dialog answers the test's current choice and records what
// it proposed; boxes are kept in `asked` and answered with `answer`.
class DetailPrompts : public ScriptedPrompts
{
  public:
    QString chosen;
    int fileType = 1;
    QStringList proposals;
    QList<Box> asked;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    // Records the path the window proposed, then answers with whatever the test put in `chosen`
    // and `fileType`. The tests clear `chosen` to get an export that does not complete.
    FileChoice SaveFile(QWidget *, const FileDialog &dialog) override
    {
        proposals << dialog.proposed;
        return {chosen, fileType};
    }
    // Every box is kept, so tests can count them and read their titles, texts and icons. The one
    // `answer` also steers the overwrite question.
    QMessageBox::StandardButton ShowBox(QWidget *, const Box &box) override
    {
        asked << box;
        return answer;
    }
};

class DetailWindow : public ::testing::Test
{
  protected:
    // One seeded store is built for the whole suite and shared by its tests. These tests only read
    // it; the fixture further down, which cuts a trend file, builds its own.
    static void SetUpTestSuite()
    {
        store = new QTemporaryDir;
        const SeedStore::Outcome out = SeedStore::Build(store->path(), false);
        ASSERT_TRUE(out.ok) << out.why.toStdString();
    }
    // Deleting the temporary dir removes the seeded store with it.
    static void TearDownTestSuite()
    {
        delete store;
        store = nullptr;
    }
    void SetUp() override
    {
        // The three globals are saved before they are pointed at the shared store. The work folder
        // becomes this test's own `out` dir, so export proposals and written files start from an
        // empty folder.
        saved = {Globals::DatabasePath, Globals::DataFolder, Globals::WorkFolder};
        Globals::DatabasePath = QDir(store->path()).filePath(QStringLiteral("VQ3500.mdb"));
        Globals::DataFolder = QDir(store->path()).filePath(QStringLiteral("Data"));
        Globals::WorkFolder = out.path();
    }
    void TearDown() override
    {
        // Restores in the same order as the `saved` list was filled: database path, data folder,
        // work folder.
        Globals::DatabasePath = saved[0];
        Globals::DataFolder = saved[1];
        Globals::WorkFolder = saved[2];
    }

    // The alarm trends of the store, oldest first.
    static QList<qint32> AlarmTrends()
    {
        // Types = 2 selects the alarm trends, the record type the window reports for them. If the
        // database cannot be opened the list comes back empty.
        Db db;
        QList<qint32> seqNos;
        if (!db.Open(Globals::DatabasePath))
            return seqNos;
        DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 2 Order By Dates;"));
        for (; !rows.Eof(); rows.MoveNext())
            seqNos << qint32(rows.IntField(QStringLiteral("SeqNo")));
        return seqNos;
    }

    // Fills in the request and runs only the load sequence, without the modal show. Tests can then
    // inspect the controls directly. The default view is the table view with the summary shown and
    // all boxes clear.
    bool Open(qint32 seqNo, const BrowseView &view = {})
    {
        window.DetailDataType = AlarmTrend;
        window.DetailSeqNo = seqNo;
        return window.Form_Load(view, QSize(1000, 700));
    }

    // Static, so the store outlives each test's fixture object and is built once.
    static QTemporaryDir *store;
    // Per-test folder for exports; it is removed with the fixture after each test.
    QTemporaryDir out;
    QStringList saved;
    DetailPrompts prompts;
    PrintFixtures::AnsweredEngine printing;
    // Declared after `prompts` and `printing`, so the window gets references to objects that are
    // already constructed. Members are also destroyed in reverse order, so the window goes before
    // them.
    frmIntermittence window{prompts, printing};
    // Short aliases to the prompts' fields, so test bodies read as plain variables.
    QString &chosen = prompts.chosen;
    int &fileType = prompts.fileType;
    QStringList &proposals = prompts.proposals;
    QList<UserPrompts::Box> &asked = prompts.asked;
};
QTemporaryDir *DetailWindow::store = nullptr;

TEST_F(DetailWindow, OpensTheStoredTrendInItsTableViewAroundTheAlarmMoment)
{
    const QList<qint32> trends = AlarmTrends();
    // At least two trends are needed, because another test opens the second one.
    ASSERT_GE(trends.size(), 2);
    ASSERT_TRUE(Open(trends[0]));
    EXPECT_EQ(window.windowTitle(), "VQ-3500  - Data Logger Management Program [P.No.40219]");
    EXPECT_EQ(window.fraMenu->title(), "Data View(Alarm Trend)");
    EXPECT_EQ(window.RecordType(), 2);
    EXPECT_TRUE(window.optBrowse[0]->isChecked());
    EXPECT_TRUE(window.optBrowse[1]->isEnabled());
    const Grid &table = *window.vfgBrowse;
    // One row more than the 720 samples. Row n holds sample n, as the first cell of each checked
    // row shows.
    ASSERT_EQ(table.Rows(), 721);
    // Raw readings 100 + i with one decimal place; the alarm moment 10:00:00 is sample 360.
    EXPECT_EQ(FirstFourCells(table, 360), (QStringList{"360", "5/10/2024 9:59:58 AM", "45.9 %LEL", "-----"}));
    EXPECT_EQ(FirstFourCells(table, 361), (QStringList{"361", "5/10/2024 10:00:00 AM", "46.0 %LEL", "-----"}));
    EXPECT_EQ(FirstFourCells(table, 362), (QStringList{"362", "5/10/2024 10:00:02 AM", "46.1 %LEL", "-----"}));
    // The last sample has i = 719, so its reading is 100 + 719 = 819, shown as 81.9. Its time is
    // 10:00:00 plus 359 steps of 2 s (718 s), which gives 10:11:58.
    EXPECT_EQ(FirstFourCells(table, 720).mid(0, 3), (QStringList{"720", "5/10/2024 10:11:58 AM", "81.9 %LEL"}));
    // The alarm row lies between the top and bottom visible rows, so the load scrolled the grid to
    // it.
    EXPECT_LE(table.TopRow(), 361);
    EXPECT_GE(table.BottomRow(), 361);
    EXPECT_EQ(window.vfgSummary->TextMatrix(6, 1), "720");
    // Only the alarm row's reading cell is checked; it must be painted pure red.
    EXPECT_EQ(table.CellBackColorAt(361, 2), QColor(255, 0, 0));
    // The graph was built at load and flags the same moment.
    EXPECT_EQ(window.qlmGraph->EventFlag(1000, 360), "Alarm");
    EXPECT_EQ(window.qlmGraph->SampleCount(), 720);
}

TEST_F(DetailWindow, ExportWritesTheStoredSamplesAndRemembersThePath)
{
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    chosen = QDir(out.path()).filePath(QStringLiteral("trend.txt"));
    fileType = 5;
    // Export answers true only when a file was written. File type 5 is combined here with a .txt
    // name.
    ASSERT_TRUE(window.cmdBrowse_Click(2));
    // Before any export, the proposal is Sample.csv in the work folder.
    EXPECT_EQ(proposals.last(), QDir(out.path()).filePath(QStringLiteral("Sample.csv")));
    const QList<QByteArray> lines = Content(chosen).split('\n');
    ASSERT_EQ(lines.size(), 14 + 720 + 2); // the text's last line end and one more
    EXPECT_EQ(lines[3], "Alarm Date/Time,2024/05/10 10:00:00\r");
    EXPECT_EQ(lines[7], "Data Count,720\r");
    EXPECT_EQ(lines[14 + 360], "361,2024/05/10 10:00:00,46.0, %LEL,-----,\r");
    EXPECT_EQ(lines[14 + 719], "720,2024/05/10 10:11:58,81.9, %LEL,-----,\r");
    EXPECT_EQ(lines[14 + 720], "\r");
    EXPECT_EQ(window.DetailExportPath(), chosen);

    // The next table export proposes the same name ending in csv; a graph export the same in bmp.
    chosen.clear();
    // With no path chosen, the export does not complete and returns false.
    EXPECT_FALSE(window.cmdBrowse_Click(2));
    EXPECT_EQ(proposals.last(), QDir(out.path()).filePath(QStringLiteral("trend.csv")));
    window.optBrowse[1]->setChecked(true);
    EXPECT_FALSE(window.cmdBrowse_Click(2));
    EXPECT_EQ(proposals.last(), QDir(out.path()).filePath(QStringLiteral("trend.bmp")));
    // Neither unfinished export replaced the remembered path.
    EXPECT_EQ(window.DetailExportPath(), QDir(out.path()).filePath(QStringLiteral("trend.txt")));
}

TEST_F(DetailWindow, AnOverwriteIsAskedADeclineKeepsTheFileAndAFailureSaysSo)
{
    ASSERT_TRUE(Open(AlarmTrends()[1]));
    chosen = QDir(out.path()).filePath(QStringLiteral("kept.csv"));
    {
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    // Declining the overwrite must leave the old file untouched and remember no path. Nothing was
    // exported before in this window.
    prompts.answer = QMessageBox::No;
    EXPECT_FALSE(window.cmdBrowse_Click(2));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Override");
    EXPECT_EQ(asked[0].text, "File Found. Over Write OK?");
    EXPECT_EQ(Content(chosen), "old content");
    EXPECT_EQ(window.DetailExportPath(), "");

    prompts.answer = QMessageBox::Yes;
    // File type 2 gives a tab-separated text, as the "Property\tValue" heading shows.
    fileType = 2;
    EXPECT_TRUE(window.cmdBrowse_Click(2));
    EXPECT_TRUE(Content(chosen).startsWith("VQ-3500 Data Sample (Alarm Trend)\r\nProperty\tValue\r\n"));

    // A file that cannot be written: the box names it, nothing is remembered.
    asked.clear();
    // The folder does not exist, so the write itself fails after the dialog.
    chosen = QDir(out.path()).filePath(QStringLiteral("no-such-folder/x.csv"));
    EXPECT_FALSE(window.cmdBrowse_Click(2));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Alarm Trend Detail");
    EXPECT_EQ(asked[0].text, chosen + " could not be written: No such file or directory")
        << "no file of that name was there";
    // A failed export keeps the path of the last successful one.
    EXPECT_EQ(window.DetailExportPath(), QDir(out.path()).filePath(QStringLiteral("kept.csv")));
}

TEST_F(DetailWindow, AFullDiskDuringAnOverwriteKeepsTheOldFileWhole)
{
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    prompts.answer = QMessageBox::Yes;
    // The same check runs once for the table export (text) and once for the graph export
    // (picture).
    for (const bool table : {true, false}) {
        window.optBrowse[table ? 0 : 1]->setChecked(true);
        chosen = QDir(out.path()).filePath(table ? QStringLiteral("full.csv") : QStringLiteral("full.bmp"));
        {
            QFile f(chosen);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the export of yesterday");
        }
        asked.clear();
        {
            // Scoped by the braces, so the size limit ends before the file is read back.
            FileSizeLimit limit(1000); // the text and the picture are far larger
            EXPECT_FALSE(window.cmdBrowse_Click(2));
        }
        EXPECT_EQ(Content(chosen), "the export of yesterday");
        // No other boxes come between the overwrite question and the failure message.
        ASSERT_EQ(asked.size(), 2); // the overwrite question, then the failure
        EXPECT_EQ(asked[1].text, chosen + " could not be written: File too large\r\n"
                                           "A file of that name that was there before is unchanged.");
        EXPECT_EQ(asked[1].icon, QMessageBox::Critical);
        // The table run leaves only full.csv; the graph run adds full.bmp. Any leftover temporary
        // file would raise these counts.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), table ? 1 : 2) << "no temporary file is left";
    }
    // Every export in the loop failed, so no path is remembered.
    EXPECT_EQ(window.DetailExportPath(), "");
}

TEST_F(DetailWindow, TheGraphViewShowsTheLoadersBoxesAndSavesItsPicture)
{
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    window.show();
    // In the table view, the series, Event and Cursor boxes are hidden.
    for (int i : {0, 5, 6})
        EXPECT_TRUE(window.chkBrowse[std::size_t(i)]->isHidden());
    window.optBrowse[1]->setChecked(true);
    EXPECT_FALSE(window.qlmGraph->isHidden());
    EXPECT_TRUE(window.vfgBrowse->isHidden());
    EXPECT_FALSE(window.chkBrowse[0]->isHidden());
    EXPECT_TRUE(window.chkBrowse[0]->isChecked());
    // The loader shows box 0 for this trend but not box 1.
    EXPECT_TRUE(window.chkBrowse[1]->isHidden());
    EXPECT_FALSE(window.chkBrowse[5]->isHidden());
    EXPECT_FALSE(window.cmbBrowse->isHidden());
    // The zoom list holds 7 steps, as the graph's builder gave them.
    EXPECT_EQ(window.cmbBrowse->count(), 7);

    window.chkBrowse[0]->setChecked(false);
    EXPECT_FALSE(window.qlmGraph->SampleVisible(0));
    window.chkBrowse[5]->setChecked(true);
    EXPECT_TRUE(window.qlmGraph->EventVisible(1000));
    window.cmbBrowse->setCurrentIndex(3);
    // The fourth step of the list sets zoom 10.
    EXPECT_EQ(window.qlmGraph->Zoom(), 10);

    chosen = QDir(out.path()).filePath(QStringLiteral("graph.bmp"));
    ASSERT_TRUE(window.cmdBrowse_Click(2));
    // "BM" is the signature that starts a BMP file.
    EXPECT_TRUE(Content(chosen).startsWith("BM"));
    window.optBrowse[0]->setChecked(true);
    // Going back to the table view hides the graph's boxes again.
    EXPECT_TRUE(window.chkBrowse[5]->isHidden());
    window.hide();
}

// The window keeps its view as a value that its controls write into; a handed graph view opens the
// graph at once.
TEST_F(DetailWindow, ItsViewFollowsItsControls)
{
    BrowseView graph;
    graph.table = false;
    ASSERT_TRUE(Open(AlarmTrends()[0], graph));
    window.show();
    EXPECT_FALSE(window.View().table);
    EXPECT_TRUE(window.optBrowse[1]->isChecked());
    EXPECT_FALSE(window.qlmGraph->isHidden());
    EXPECT_TRUE(window.vfgBrowse->isHidden());
    EXPECT_EQ(window.qlmGraph->SampleCount(), 720);
    EXPECT_TRUE(window.View().boxes[0]) << "the graph's loader ticks the first gas";

    window.chkBrowse[5]->setChecked(true);
    window.cmbBrowse->setCurrentIndex(3);
    // The Summary command flips the summary, which was shown, to hidden.
    window.cmdBrowse_Click(3);
    // Each change of a box, the zoom list and the Summary command is recorded in the window's
    // view.
    EXPECT_TRUE(window.View().boxes[5]);
    EXPECT_EQ(window.View().zoom, 10);
    EXPECT_FALSE(window.View().summaryShown);
    window.optBrowse[0]->setChecked(true);
    EXPECT_TRUE(window.View().table);
    EXPECT_TRUE(window.qlmGraph->isHidden());
    EXPECT_FALSE(window.vfgBrowse->isHidden());
    window.hide();
}

// The Event box is 855 twips wide by the layout; a longer caption (as the Japanese edition's) widens
// it to the text rather than cutting it.
TEST_F(DetailWindow, BoxesWidenToTheirCaptions)
{
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    window.show();
    window.optBrowse[1]->setChecked(true);
    QCheckBox *event = window.chkBrowse[5];
    event->setText(QStringLiteral("Event marks of every kind"));
    // The layout is run again after the caption changed, so the new width comes from the new text.
    window.LayOut();
    EXPECT_GE(event->width(), event->sizeHint().width());
    window.hide();
}

TEST_F(DetailWindow, SummaryTwiceRestoresTheLayout)
{
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    window.show();
    const QRect table = window.vfgBrowse->geometry();
    EXPECT_FALSE(window.vfgSummary->isHidden());
    window.cmdBrowse_Click(3);
    EXPECT_TRUE(window.vfgSummary->isHidden());
    // With the summary hidden, the table moves up into its space.
    EXPECT_LT(window.vfgBrowse->geometry().top(), table.top());
    window.cmdBrowse_Click(3);
    // The second toggle restores the table's exact geometry, not just its top.
    EXPECT_EQ(window.vfgBrowse->geometry(), table);
    window.hide();
}

TEST_F(DetailWindow, AMissingTrendSaysSoAndIsNotShown)
{
    // DetailSeqNo is still 0 in this fresh window, so no trend can be read.
    EXPECT_FALSE(window.ShowDetail({}, QSize(800, 600)));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.startsWith("The alarm trend could not be read:")) << asked[0].text.toStdString();
    EXPECT_FALSE(window.isVisible());
    // The next opening of a stored trend works.
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    EXPECT_EQ(window.vfgBrowse->Rows(), 721);
}

TEST_F(DetailWindow, ViewSettingsComeFromTheLogBrowsePage)
{
    BrowseView view;
    view.table = true;
    view.summaryShown = false;
    // Box 6 is the Cursor box.
    view.boxes[6] = true;
    ASSERT_TRUE(Open(AlarmTrends()[0], view));
    EXPECT_TRUE(window.vfgSummary->isHidden());
    EXPECT_TRUE(window.chkBrowse[6]->isChecked());
    // A box handed in the view reaches the graph even while the table view is shown.
    EXPECT_TRUE(window.qlmGraph->CursorVisible());
}

// The language is a global: set for the test and put back by the fixture, whatever the test does.
class DetailWindowJapanese : public DetailWindow
{
  protected:
    void SetUp() override
    {
        DetailWindow::SetUp();
        // The locale is changed after the base setup, so the base fixture's saved globals are not
        // affected.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    }
    void TearDown() override
    {
        // Resets to English (United States) rather than to any earlier default, then runs the base
        // teardown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DetailWindow::TearDown();
    }
};

TEST_F(DetailWindowJapanese, TheJapaneseEditionNamesItsOwnPartNumber)
{
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    EXPECT_TRUE(window.windowTitle().endsWith(" [P.No.40218]")) << window.windowTitle().toStdString();
}

TEST_F(DetailWindow, PrintsTheTableItShowsAndTheGraph)
{
    ASSERT_TRUE(Open(AlarmTrends()[0]));
    PrintFixtures::AnsweredEngine &engine = printing;
    EXPECT_TRUE(window.cmdBrowse_Click(0));
    // A print that completes shows no box.
    EXPECT_TRUE(asked.isEmpty()) << asked.value(0).text.toStdString();
    const QStringList texts = engine.recorded.Texts();
    EXPECT_TRUE(texts.contains("VQ-3500 Data Logger  (Alarm Trend)")) << texts.join("|").toStdString();
    // The table report copies the window's grid row by row.
    EXPECT_TRUE(texts.contains("361"));
    EXPECT_TRUE(texts.contains("46.0 %LEL"));

    // The recording is cleared so the graph print is checked on its own.
    engine.recorded = {};
    window.optBrowse[1]->setChecked(true);
    EXPECT_TRUE(window.cmdBrowse_Click(0));
    EXPECT_TRUE(engine.recorded.Has(RecordingSurface::Kind::Polyline));
    // The graph print draws lines and does not carry the table's cells.
    EXPECT_FALSE(engine.recorded.Texts().contains("46.0 %LEL"));
}

// A store of its own, whose trend file the test cuts; the fixture puts the program's paths back.
class DetailWindowSmall : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Each test builds its own store, because these tests resize, replace or delete its trend
        // file.
        ASSERT_TRUE(SeedStore::Build(folder.path(), false).ok);
        Globals::DatabasePath = QDir(folder.path()).filePath(QStringLiteral("VQ3500.mdb"));
        Globals::DataFolder = QDir(folder.path()).filePath(QStringLiteral("Data"));
        Globals::WorkFolder = folder.path();
    }
    void TearDown() override
    {
        Globals::DatabasePath = saved[0];
        Globals::DataFolder = saved[1];
        Globals::WorkFolder = saved[2];
    }

    // The seeded store's first alarm trend, reloaded to learn its trend file.
    void LoadStoredTrend()
    {
        ASSERT_TRUE(db.Open(Globals::DatabasePath));
        DbRecordSet row = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 2;"));
        seqNo = qint32(row.IntField(QStringLiteral("SeqNo")));
        probe = clsAlarm(); // made after the store's folders are set
        probe.setSeqNo(seqNo);
        // The reload reveals the trend file's path and the gas base information used by the tests.
        ASSERT_TRUE(probe.ReLoad());
    }

    QTemporaryDir folder;
    // Initialised when the fixture is constructed, which is before SetUp changes the globals; this
    // is what lets TearDown restore them.
    const QStringList saved{Globals::DatabasePath, Globals::DataFolder, Globals::WorkFolder};
    Db db;
    qint32 seqNo = 0;
    clsAlarm probe;
};

// An alarm trend of 4 samples offers no graph; with 5 the graph is built at load.
TEST_F(DetailWindowSmall, TheGraphIsOfferedFromFiveSamples)
{
    ASSERT_NO_FATAL_FAILURE(LoadStoredTrend());

    ScriptedPrompts prompts;
    PrintFixtures::AnsweredEngine printing;
    frmIntermittence window(prompts, printing);
    for (const auto &[records, graph] : {std::pair{4, false}, std::pair{5, true}}) {
        // A short trend stored whole: its file and its count agree.
        ASSERT_TRUE(QFile::resize(probe.TrendFilePath(), records * 28));
        // The logged count is set to match the file, so no cut-short message appears.
        ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set Dcount = ? Where SeqNo = ?;"), {records, seqNo}));
        window.DetailSeqNo = seqNo;
        // The same window is loaded again for each size.
        ASSERT_TRUE(window.Form_Load({}, QSize(800, 600)));
        EXPECT_EQ(window.vfgBrowse->Rows(), records + 1);
        EXPECT_EQ(window.optBrowse[1]->isEnabled(), graph);
        EXPECT_TRUE(window.optBrowse[0]->isChecked());
        // When the graph is not offered, nothing is put into it.
        EXPECT_EQ(window.qlmGraph->SampleCount(), graph ? 5 : 0);
        EXPECT_EQ(window.vfgBrowse->CellBackColorAt(records, 1).isValid(), false);
    }
}

// A trend file cut short of the samples its log counts opens with what it holds, and says how many of
// how many; its export holds those samples. A file that cannot be read at all opens nothing.
TEST_F(DetailWindowSmall, ATrendFileCutShortOpensWhatItHoldsAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(LoadStoredTrend());
    // 35 records take 35 × 28 = 980 bytes, which leaves 20 bytes of a 36th.
    ASSERT_TRUE(QFile::resize(probe.TrendFilePath(), 1000)); // 35 whole records and part of a 36th

    ScriptedPrompts prompts;
    prompts.defaultAnswer = QMessageBox::Ok;
    PrintFixtures::AnsweredEngine printing;
    frmIntermittence window(prompts, printing);
    window.DetailSeqNo = seqNo;
    ASSERT_TRUE(window.Form_Load({}, QSize(800, 600)));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "Alarm Trend Detail");
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(prompts.boxes[0].text, "The trend data file " + QDir::toNativeSeparators(probe.TrendFilePath()) +
                                         " is cut short: this log shows the 35 readable samples of 720.");
    // 35 samples plus one row, following the same rows-to-samples rule as the full trend.
    EXPECT_EQ(window.vfgBrowse->Rows(), 36);

    const QString exported = folder.filePath(QStringLiteral("short.csv"));
    // Queued as the answer to the export's save dialog.
    prompts.saveAnswers << UserPrompts::FileChoice{exported, 1};
    EXPECT_TRUE(window.cmdBrowse_Click(2));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // A line starting with 35 exists and none starting with 36. The export stops at the last whole
    // sample.
    EXPECT_TRUE(text.contains("\r\n35,")) << text.constData();
    EXPECT_FALSE(text.contains("\r\n36,")) << text.constData();

    prompts.boxes.clear();
    ASSERT_TRUE(QFile::remove(probe.TrendFilePath()));
    // A folder now sits at the trend file's path, so reading it fails outright and the load
    // returns false.
    ASSERT_TRUE(QDir().mkdir(probe.TrendFilePath()));
    EXPECT_FALSE(window.Form_Load({}, QSize(800, 600)));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes[0].text, "The alarm trend could not be read:\r\nThe trend data file " +
                                         QDir::toNativeSeparators(probe.TrendFilePath()) + " is a folder, not a file.");
}

// While asked, every reload of the window writes the trend's raw samples beside the work files.
TEST_F(DetailWindowSmall, TheReloadWritesTheRawDataWhileAsked)
{
    ASSERT_NO_FATAL_FAILURE(LoadStoredTrend());
    // The raw file is named after the trend's gas names and is written in the work folder.
    const QString csv = QDir(Globals::WorkFolder).filePath(probe.GasBaseInfo(BaseInfoField::Names).toString() + ".csv");
    ScriptedPrompts prompts;
    PrintFixtures::AnsweredEngine printing;
    frmIntermittence window(prompts, printing);
    window.DetailSeqNo = seqNo;
    ASSERT_TRUE(window.Form_Load({}, QSize(800, 600)));
    // Raw data is not written unless it was asked for.
    EXPECT_FALSE(QFile::exists(csv));

    window.setExportRawData(true);
    ASSERT_TRUE(window.Form_Load({}, QSize(800, 600)));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << csv.toStdString();
    // One line per sample, for all 720 samples.
    EXPECT_EQ(file.readAll().count('\n'), 720);
    // Writing the raw data shows no box.
    EXPECT_TRUE(prompts.boxes.isEmpty());
}
} // namespace
