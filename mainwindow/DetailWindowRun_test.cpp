// The main window in a seeded work folder opens an alarm trend in the detail window; the window's
// table around the alarm moment and its export hold the stored samples.
#include "mainwindow/frmMain.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "core/StoreReads.h"
#include "detail/frmIntermittence.h"
#include "browse/AlarmTrendSearch.h"
#include "browse/LogBrowse.h"
#include "browse/LogBrowsePage.h"
#include "core/Settings.h"
#include "graph/uclQlmGraph.h"
#include "grid/Grid.h"
#include "grid/TableData.h"
#include "testsupport/ModalCheck.h"
#include "navigator/DataPage.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/SeedStore.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace MainWindowTestSupport;

namespace
{
QList<qint32> AlarmTrendsNewestFirst()
{
    Db db;
    QList<qint32> seqNos;
    if (!db.Open(Globals::DatabasePath))
        return seqNos;
    DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 2 Order By Dates Desc;"));
    for (; !rows.Eof(); rows.MoveNext())
        seqNos << qint32(rows.IntField(QStringLiteral("SeqNo")));
    return seqNos;
}
} // namespace

namespace
{
// The program started on a work folder seeded by its own decoders and stores.
class DetailWindowRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareProgramRun(work.path());
        ASSERT_TRUE(SeedStore::Build(work.path(), false).ok);
        ResetProgramValues(work.path());
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        w.reset();
        qunsetenv("VQ3500_PORTS");
    }

    // The first alarm cell of the interval trend the Log Browse page shows, scrolled into view; invalid
    // when there is none.
    QModelIndex EventCell()
    {
        Grid &grid = *w->logBrowsePage()->vfgBrowse;
        for (int r = 1; r < grid.Rows(); ++r)
            for (int c = 2; c < grid.Cols(); ++c)
                if (!grid.ColHidden(c) && AlarmTrendSearch::IsEventCell(*w->logBrowse().Table(), r, c)) {
                    const QModelIndex cell = grid.model().index(grid.model().modelRow(r), c);
                    grid.scrollTo(cell);
                    return cell;
                }
        return {};
    }

    QTemporaryDir work;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
};
} // namespace

TEST_F(DetailWindowRun, TheMainWindowOpensAnAlarmTrendAndItsTableAndExportHoldTheStoredSamples)
{

    const QList<qint32> trends = AlarmTrendsNewestFirst();
    ASSERT_FALSE(trends.isEmpty());
    const QString exported = QDir(work.path()).filePath(QStringLiteral("detail.csv"));
    bool inspected = false;
    ModalCheck::OnNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<frmIntermittence *>(modal);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window, &w->detailWindow());
        const Grid &table = *window->vfgBrowse;
        // The newest trend of the store: 720 samples of raw reading 700, the alarm at 15:30:00.
        ASSERT_EQ(table.Rows(), 721);
        EXPECT_EQ(table.TextMatrix(360, 1), "5/12/2024 3:29:58 PM");
        EXPECT_EQ(table.TextMatrix(361, 1), "5/12/2024 3:30:00 PM");
        EXPECT_EQ(table.TextMatrix(362, 1), "5/12/2024 3:30:02 PM");
        for (int row : {360, 361, 362})
            EXPECT_EQ(table.TextMatrix(row, 2), "70.0 %LEL") << row;
        EXPECT_EQ(table.CellBackColorAt(361, 1), QColor(255, 0, 0));
        ScreenshotTour::Grab(window, QStringLiteral("detail-table"));
        window->cmdBrowse_Click(3); // the summary, shown over the table
        EXPECT_FALSE(window->vfgSummary->isHidden());
        EXPECT_EQ(window->vfgSummary->TextMatrix(2, 1), "5/12/2024 3:30:00 PM");
        ScreenshotTour::Grab(window, QStringLiteral("detail-table-summary"));

        prompts.saveAnswers << UserPrompts::FileChoice{exported, 1};
        EXPECT_TRUE(window->cmdBrowse_Click(2));

        window->optBrowse[1]->setChecked(true);
        EXPECT_EQ(window->qlmGraph->EventFlag(1000, 360), "Alarm");
        EXPECT_FLOAT_EQ(window->qlmGraph->valueY(0, 360), 70.0f);
        window->chkBrowse[5]->setChecked(true); // the alarm moment's flag
        EXPECT_TRUE(window->qlmGraph->EventVisible(1000));
        ScreenshotTour::Grab(window, QStringLiteral("detail-graph"));
        window->optBrowse[0]->setChecked(true);
        inspected = true;
        window->cmdBrowse_Click(4);
    });
    w->ShowAlarmTrendDetail(trends.first(), DateValue());
    EXPECT_TRUE(inspected);
    EXPECT_FALSE(w->detailWindow().isVisible());

    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 14 + 720 + 2);
    EXPECT_EQ(lines[3], "Alarm Date/Time,2024/05/12 15:30:00\r");
    EXPECT_EQ(lines[13], "No,Date/Time,CH4(100.0%LEL),----(---)\r");
    EXPECT_EQ(lines[14], "1,2024/05/12 15:18:00,70.0 %LEL,-----\r");
    EXPECT_EQ(lines[14 + 360], "361,2024/05/12 15:30:00,70.0 %LEL,-----\r");
    EXPECT_EQ(lines[14 + 719], "720,2024/05/12 15:41:58,70.0 %LEL,-----\r");
}

// The user's way in: an alarm cell of an interval-trend table on the Log Browse page.
TEST_F(DetailWindowRun, AnAlarmCellOfAnIntervalTrendOpensTheAlarmTrendOfThatInstrument)
{
    // The interval trend with events ends at 08:22; its instrument's first alarm trend is at 10:00.
    Globals::Settings.TrendSearch = {-60, 7200};

    Db db;
    ASSERT_TRUE(db.Open(Globals::DatabasePath));
    DbRecordSet head = db.OpenRecordset(QStringLiteral("Select SeqNo, SerialNo From Log_Head Where Types = 1 Order By Dcount Desc;"));
    ASSERT_FALSE(head.Eof());
    const qint32 interval = qint32(head.IntField(QStringLiteral("SeqNo")));
    const QString serial = head.Field(QStringLiteral("SerialNo")).toString();
    DbRecordSet alarm = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 2 And SerialNo = ? Order By Dates;"), {serial});
    ASSERT_FALSE(alarm.Eof());
    const qint32 expected = qint32(alarm.IntField(QStringLiteral("SeqNo")));

    w->OpenLogDetail(1, interval);
    Grid &grid = *w->logBrowsePage()->vfgBrowse;
    const QModelIndex cell = EventCell();
    ASSERT_TRUE(cell.isValid()) << "no event cell in the table";

    bool inspected = false;
    ModalCheck::OnNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<frmIntermittence *>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->DetailSeqNo, expected);
        EXPECT_EQ(window->DetailDataType, 2);
        const Grid &table = *window->vfgBrowse;
        ASSERT_EQ(table.Rows(), 721);
        EXPECT_EQ(table.TextMatrix(361, 2), "46.0 %LEL");
        EXPECT_EQ(table.TextMatrix(361, 1).section(' ', 1), "10:00:00 AM");
        EXPECT_TRUE(window->optBrowse[0]->isChecked());
        inspected = true;
        window->cmdBrowse_Click(4);
    });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    EXPECT_TRUE(inspected);
    EXPECT_EQ(w->detailWindow().DetailSeqNo, expected) << "the window keeps the request it showed";
}

// The alarm cell clicked while a download runs and another program holds the store: the search says
// why in a notice that waits for no answer, so the download it would otherwise hold goes on.
TEST_F(DetailWindowRun, AnAlarmCellDuringADownloadSaysAHeldStoreWithoutHoldingIt)
{
    Db db;
    ASSERT_TRUE(db.Open(Globals::DatabasePath));
    DbRecordSet head = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 1 Order By Dcount Desc;"));
    ASSERT_FALSE(head.Eof());
    w->OpenLogDetail(1, qint32(head.IntField(QStringLiteral("SeqNo"))));
    db.Close();
    Grid &grid = *w->logBrowsePage()->vfgBrowse;
    const QModelIndex cell = EventCell();
    ASSERT_TRUE(cell.isValid()) << "no event cell in the table";

    Db holder;
    ASSERT_TRUE(holder.Open(Globals::DatabasePath) && holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;")));
    {
        const StoreReads::DownloadMark downloading;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    }
    holder.Close();
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.BoxTexts().join('\n').toStdString();
    ASSERT_EQ(prompts.notices.size(), 1);
    EXPECT_EQ(prompts.notices[0].text,
              "The alarm trends could not be searched (" + Globals::DatabasePath + ": database is locked).");
}

// While the Data page's "Export Raw Data" is ticked (however ticked), every reload of an alarm trend
// writes its raw samples, the detail window's as the Log Browse page's.
TEST_F(DetailWindowRun, TheDetailWindowWritesTheRawDataWhileTheBoxIsTicked)
{
    const QList<qint32> trends = AlarmTrendsNewestFirst();
    ASSERT_FALSE(trends.isEmpty());
    Db db;
    ASSERT_TRUE(db.Open(Globals::DatabasePath));
    DbRecordSet head = db.OpenRecordset(QStringLiteral("Select Names From Log_Head Where SeqNo = ?;"), {trends.first()});
    ASSERT_FALSE(head.Eof());
    const QString csv = QDir(work.path()).filePath(head.TextField(QStringLiteral("Names")) + QStringLiteral(".csv"));
    const auto openAndClose = [this, &trends] {
        QTimer::singleShot(0, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        w->ShowAlarmTrendDetail(trends.first(), DateValue());
    };

    openAndClose();
    EXPECT_FALSE(QFile::exists(csv)) << "no raw data while the box is clear";

    w->dataPage()->chkRawData->setChecked(true);
    openAndClose();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << csv.toStdString();
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 721); // 720 samples, each ended by CR LF
    EXPECT_EQ(lines[360], "5/12/2024 3:30:00 PM,70,-101\r"); // the second gas: none
    file.close();

    ASSERT_TRUE(QFile::remove(csv));
    w->dataPage()->chkRawData->setChecked(false);
    openAndClose();
    EXPECT_FALSE(QFile::exists(csv));
}
