// Every table a user reads shows its texts whole at the default window size: on a seeded store of
// every log kind, each log is listed, previewed and opened through the real pages (the Data page's
// list and preview, the Log Browse table and summary, the detail window's table and summary), and in
// every shown column the widest text, heading included, fits the column's width. One row of the table
// per log kind, edition and screen resolution; a resolution other than the process's runs the row
// again in a process of its own at that resolution.

#include "mainwindow/frmMain.h"

#include "browse/LogBrowsePage.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProgramSwitches.h"
#include "detail/frmIntermittence.h"
#include "grid/Grid.h"
#include "navigator/DataPage.h"
#include "testsupport/SeedStore.h"
#include "testsupport/StoreRows.h"
#include "testsupport/shell/MainWindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace MainWindowTestSupport;

namespace
{
struct FitCase {
    int kind;               // DataType
    QLocale::Language edition;
    int dpi;
};

void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << "kind " << c.kind << (c.edition == QLocale::Japanese ? ", Japanese" : ", English") << ", " << c.dpi
         << " dpi";
}

std::string CaseName(const ::testing::TestParamInfo<FitCase> &info)
{
    const FitCase &c = info.param;
    return "Kind" + std::to_string(c.kind) + (c.edition == QLocale::Japanese ? "Ja" : "En") + "At" +
           std::to_string(c.dpi) + "Dpi";
}

// The room an item view leaves beside a cell's text: the style's focus margin plus one, each side.
int TextMargin(const QWidget *view)
{
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// A header section's room beside its text: the header margin each side.
int HeaderNeed(const QHeaderView *header, const QString &text)
{
    return header->fontMetrics().horizontalAdvance(text) +
           2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
}

// The grid rows a check reads: all of a table of up to 3,000 rows, else both ends and every n-th.
QList<int> RowsToRead(int rows)
{
    QList<int> out;
    if (rows <= 3000) {
        for (int r = 0; r < rows; ++r)
            out << r;
        return out;
    }
    for (int r = 0; r < 1000; ++r)
        out << r << rows - 1 - r;
    for (int r = 1000; r < rows - 1000; r += (rows - 2000) / 1000)
        out << r;
    return out;
}

// Every non-empty cell of a shown column (or run of merged columns) holds its text whole.
void ExpectGridTextsFit(const Grid &grid, const std::string &where)
{
    if (!grid.isVisible())
        return;
    const GridModel &model = const_cast<Grid &>(grid).model();
    const int margin = TextMargin(&grid);
    const QFontMetrics fm = grid.fontMetrics();
    QHash<int, int> reported; // one failure per column is enough to read
    for (int r : RowsToRead(grid.Rows())) {
        for (int c = 0; c < grid.Cols(); ++c) {
            const QString text = grid.TextMatrix(r, c);
            if (grid.ColHidden(c) || text.isEmpty() || reported.contains(c))
                continue;
            int need = 0;
            int width = 0;
            if (model.headerMode() && r == 0) {
                need = HeaderNeed(grid.horizontalHeader(), text);
                width = grid.horizontalHeader()->sectionSize(c);
            } else {
                const QModelIndex index = model.index(model.modelRow(r), c);
                const int span = grid.columnSpan(index.row(), c);
                if (span > 1)
                    c += span - 1; // the run of merged cells shares one text
                need = fm.horizontalAdvance(text) + 2 * margin;
                width = grid.visualRect(index).width();
            }
            if (need > width) {
                reported[c] = r;
                ADD_FAILURE() << where << " " << grid.objectName().toStdString() << " row " << r << " column "
                              << c << ": \"" << text.toStdString() << "\" needs " << need << " px, has " << width;
            }
        }
    }
}

// The Data page's list: every entry's texts and the headings, the icon of the first column included.
void ExpectListTextsFit(const QTreeView &list, const std::string &where)
{
    const QAbstractItemModel *model = list.model();
    const int margin = TextMargin(&list);
    const QFontMetrics fm = list.fontMetrics();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (list.isColumnHidden(c))
            continue;
        const int width = list.columnWidth(c);
        const QString heading = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_LE(HeaderNeed(list.header(), heading), width)
            << where << " list heading " << c << " \"" << heading.toStdString() << "\"";
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // Where the style puts the text beside the entry's icon, as it paints the cell.
            QStyleOptionViewItem option;
            option.initFrom(&list);
            option.rect = list.visualRect(index);
            option.text = text;
            option.features = QStyleOptionViewItem::HasDisplay;
            option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
            option.decorationPosition = QStyleOptionViewItem::Left;
            const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
            if (!icon.isNull()) {
                const int side = list.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &list);
                option.features |= QStyleOptionViewItem::HasDecoration;
                option.icon = icon;
                option.decorationSize = icon.actualSize(list.iconSize().isValid() ? list.iconSize() : QSize(side, side));
            }
            const QRect textRect = list.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &list);
            const int need = fm.horizontalAdvance(text) + 2 * margin;
            const int room = textRect.width();
            if (need > room) {
                ADD_FAILURE() << where << " list row " << r << " column " << c << ": \"" << text.toStdString()
                              << "\" needs " << need << " px, has " << room;
                break;
            }
        }
    }
}

class TableColumnsFit : public ::testing::TestWithParam<FitCase>
{
  protected:
    void TearDown() override
    {
        w.reset();
        ProgramSwitches::SetAtStart({});
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qunsetenv("VQ3500_PORTS");
    }

    // True when this process draws at the row's resolution; otherwise the row has run in a process
    // of its own at that resolution and its outcome is recorded here.
    bool AtTheRowsResolution()
    {
        const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        if (dpi == GetParam().dpi)
            return true;
        // A process started for the row that still draws at another resolution runs nothing more.
        if (qEnvironmentVariableIsSet("VQ3500_ROW_AT_DPI")) {
            ADD_FAILURE() << "started at " << GetParam().dpi << " dpi, drawing at " << dpi;
            return false;
        }
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(GetParam().dpi));
        env.insert(QStringLiteral("VQ3500_ROW_AT_DPI"), QString::number(GetParam().dpi));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
        EXPECT_TRUE(child.waitForFinished(300000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return false;
    }

    void StartOnSeededStore()
    {
        PrepareProgramRun(dir.path());
        QLocale::setDefault(QLocale(GetParam().edition));
        ASSERT_TRUE(SeedStore::Build(dir.path(), false).ok);
        if (GetParam().kind == 8)
            AddSensorHistory();
        ResetProgramValues(dir.path());
        ProgramSwitches::SetAtStart({.modelSwitch = true}); // power events have their folder only with -3500
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
    }

    // The program never makes the sensor-history table; a store written elsewhere may hold one: a log
    // of three sensor changes with the widest texts such a table shows.
    void AddSensorHistory()
    {
        Globals::DatabasePath = QDir(dir.path()).filePath(QStringLiteral("VQ3500.mdb"));
        const qint32 log = StoreRows::AddLog({{"Types", 8},
                                              {"Names", "Sensor History"},
                                              {"SerialNo", "VQ3500-0001"},
                                              {"StationID", "NORTH GATE"},
                                              {"UserID", "TANAKA"},
                                              {"FolderID", "-----"},
                                              {"Dates", 46370.8}});
        ASSERT_GT(log, 0);
        Db db;
        ASSERT_TRUE(db.Open(Globals::DatabasePath));
        ASSERT_TRUE(db.Execute(QStringLiteral("Create Table SensorHistory (RelNo INTEGER, Dates REAL, "
                                              "SensorNo INTEGER, GasName TEXT, FullScale REAL);")));
        const QList<QVariantList> changes{{46360.25, 1, "CH4", 100.0}, {46365.5, 2, "H2S", 200.0},
                                          {46369.75, 12, "CO", 2000.0}};
        for (const QVariantList &c : changes)
            ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into SensorHistory Values (?, ?, ?, ?, ?);"),
                                   {log, c[0], c[1], c[2], c[3]}));
        db.Close();
    }

    QList<qint32> LogsOfTheKind()
    {
        Db db;
        QList<qint32> logs;
        if (!db.Open(Globals::DatabasePath))
            return logs;
        for (DbRecordSet rs = db.OpenRecordset("Select SeqNo From Log_Head Where Types = ? Order By SeqNo",
                                               {GetParam().kind});
             !rs.Eof(); rs.MoveNext())
            logs << qint32(rs.IntField("SeqNo"));
        db.Close();
        return logs;
    }

    QTemporaryDir dir;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
};

// The tree's type-folder letter of each kind.
QChar TypeLetter(int kind)
{
    static const QHash<int, QChar> letters{{1, 'I'}, {2, 'A'}, {3, 'D'}, {5, 'E'},  {6, 'B'},
                                           {7, 'R'}, {8, 'X'}, {9, 'J'}, {10, 'N'}, {11, 'O'}};
    return letters.value(kind);
}

TEST_P(TableColumnsFit, EveryColumnShowsItsWidestTextWhole)
{
    if (!AtTheRowsResolution())
        return;
    StartOnSeededStore();
    ASSERT_TRUE(w);
    ASSERT_EQ(MessageCatalogue::CurrentEdition(), GetParam().edition == QLocale::Japanese ? "ja" : "en");
    const int kind = GetParam().kind;
    const QList<qint32> logs = LogsOfTheKind();
    ASSERT_FALSE(logs.isEmpty());

    // The Data page: every folder of the kind listed, every entry previewed.
    w->cmdInst_Click(2);
    DataPage &page = *w->dataPage();
    int previewed = 0;
    for (int n = 0; n < page.Tree().Count(); ++n) {
        const QString key = page.Tree().At(n).key;
        if (!key.endsWith(QLatin1Char(' ') + TypeLetter(kind)))
            continue;
        // The month folder above lists its kinds' folders, then the kind's folder its logs.
        const QString month = key.chopped(1) + QLatin1Char('M');
        ASSERT_GE(page.Tree().Find(month), 0) << month.toStdString();
        page.tvwLog_NodeClick(month);
        ExpectListTextsFit(*page.lvwLog, "Data page folder " + month.toStdString());
        page.tvwLog_NodeClick(key);
        ExpectListTextsFit(*page.lvwLog, "Data page folder " + key.toStdString());
        for (int e = 0; e < page.List().Count(); ++e) {
            const QString entry = page.List().At(e).key;
            page.lvwLog_ItemClick(entry);
            ExpectGridTextsFit(*page.vfgLog, "preview of " + entry.toStdString());
            ++previewed;
        }
    }
    EXPECT_EQ(previewed, logs.size());

    // The Log Browse page and, for an alarm trend, the detail window.
    for (qint32 seqNo : logs) {
        const std::string log = "log " + std::to_string(seqNo);
        w->OpenLogDetail(kind, seqNo);
        LogBrowsePage &browse = *w->logBrowsePage();
        ExpectGridTextsFit(*browse.vfgBrowse, log);
        // The summary as the Summary button shows it beside the table.
        const bool summaryHidden = browse.vfgSummary->isHidden();
        if (summaryHidden)
            browse.cmdBrowse[3]->click();
        EXPECT_TRUE(browse.vfgSummary->isVisible() || kind == 8);
        ExpectGridTextsFit(*browse.vfgSummary, log + " summary");
        ExpectGridTextsFit(*browse.vfgBrowse, log + " under its summary");
        if (summaryHidden)
            browse.cmdBrowse[3]->click();
        if (kind != 2)
            continue;
        frmIntermittence &detail = w->detailWindow();
        detail.DetailDataType = AlarmTrend;
        detail.DetailSeqNo = seqNo;
        ASSERT_TRUE(detail.Form_Load(w->logBrowsePage(), w->size()));
        detail.show();
        detail.LayOut();
        ExpectGridTextsFit(*detail.vfgSummary, "detail window of " + log);
        ExpectGridTextsFit(*detail.vfgBrowse, "detail window of " + log);
        detail.hide();
    }
}

QList<FitCase> EveryCase()
{
    QList<FitCase> cases;
    for (int dpi : {96, 120})
        for (QLocale::Language edition : {QLocale::English, QLocale::Japanese})
            for (int kind : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11})
                cases << FitCase{kind, edition, dpi};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KindEditionDpi, TableColumnsFit, ::testing::ValuesIn(EveryCase()), CaseName);

} // namespace
