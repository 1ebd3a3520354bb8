// A store file that holds no database, with a journal or write-ahead log of SQLite's beside it (the remains
// of a store whose first page a crash overwrote, perhaps its only way back): every road of the program that
// opens the store says the store is no database, naming it, and leaves both files byte for byte.

#include "testsupport/shell/SequenceTestRig.h"

#include "browse/AlarmTrendSearch.h"
#include "browse/LogBrowse.h"
#include "browse/LogBrowsePage.h"
#include "download/DownloadPage.h"
#include "grid/Grid.h"
#include "navigator/DataPage.h"
#include "navigator/frmPassword.h"
#include "settings/CalHistoryPage.h"
#include "settings/OptionPage.h"
#include "testsupport/StoreRows.h"
#include "testsupport/shell/MainWindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace SequenceTest;

namespace
{

// What stands in the store's place: a note saved over it, SQLite's name alone (a copy stopped right after
// it), SQLite's name followed by junk to a page's length (a disk that filled, a sync tool's remains).
struct StoreContent {
    const char *name;
    QByteArray bytes;
};
void PrintTo(const StoreContent &c, std::ostream *out)
{
    *out << c.name;
}
const StoreContent ANote{"ANote", QByteArray("a note saved over the store\n")};
const StoreContent TheHeaderAlone{"TheHeaderAlone", QByteArray("SQLite format 3\0", 16)};
const StoreContent TheHeaderAndJunk{"TheHeaderAndJunk", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')};
// A journal as SQLite begins one: its eight bytes of magic, then the rest of another store's last changes.
const QByteArray BesideBytes("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7\x00\x00\x00\x01 another store's last changes",
                             41);

QByteArray BytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool Written(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The store's bytes written over in its place, as a crash or another program leaves it, and the file
// beside it.
void StoreMadeNoDatabase(const QString &store, const char *suffix, const QByteArray &bytes)
{
    ASSERT_TRUE(Written(store, bytes));
    ASSERT_TRUE(Written(store + QLatin1String(suffix), BesideBytes));
}

// Each box, notice and information line that names the store, in the order of each.
QStringList SaidOfTheStore(const Rig &r, const QString &store)
{
    QStringList said;
    for (const auto *told : {&r.prompts.boxes, &r.prompts.notices})
        for (const UserPrompts::Box &box : *told)
            if (box.text.contains(store))
                said << box.text;
    for (const QString &line : r.InfoTexts())
        if (line.contains(store))
            said << line;
    return said;
}

// The SeqNo of each kind's log in the store of every kind.
using SeqNos = QHash<int, qint32>;
using RoadStep = std::function<void(Rig &, const SeqNos &)>;

struct RoadCase {
    const char *name;
    // Taken on the store still whole, before its bytes are written over; none for the start's road, where
    // the store is no database before the program starts.
    RoadStep before;
    RoadStep road;
    QStringList said; // ~S the store's path, ~B the file's beside it
    bool automaticMode = false;
    // A line the information log holds once the road has gone its whole way, where it says nothing of the
    // store.
    const char *wentItsWay = nullptr;
};

void PrintTo(const RoadCase &c, std::ostream *out)
{
    *out << c.name;
}

using NoDatabaseCase = std::tuple<RoadCase, const char *, StoreContent>;

class NoDatabaseStore : public ::testing::TestWithParam<NoDatabaseCase>
{
};

TEST_P(NoDatabaseStore, IsSaidSoAndTheFileBesideItKeepsItsBytes)
{
    const RoadCase &c = std::get<0>(GetParam());
    const char *suffix = std::get<1>(GetParam());
    const QByteArray &content = std::get<2>(GetParam()).bytes;
    QString store;
    SeqNos seq;
    Rig r({c.automaticMode, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        seq = MainWindowTestSupport::CreateStoreOfEveryKind(folder);
        ASSERT_FALSE(seq.isEmpty());
        store = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
        if (!c.before)
            StoreMadeNoDatabase(store, suffix, content);
    });
    ASSERT_TRUE(r.started);
    if (c.before) {
        ASSERT_NO_FATAL_FAILURE(c.before(r, seq));
        ASSERT_EQ(SaidOfTheStore(r, store), QStringList()) << "the store was whole";
        ASSERT_NO_FATAL_FAILURE(StoreMadeNoDatabase(store, suffix, content));
    }
    if (c.road)
        c.road(r, seq);

    EXPECT_EQ(BytesOf(store + QLatin1String(suffix)), BesideBytes);
    EXPECT_EQ(BytesOf(store), content);
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-shm")));
    QStringList said;
    for (QString text : c.said)
        said << text.replace(QStringLiteral("~B"), store + QLatin1String(suffix)).replace(QStringLiteral("~S"), store);
    EXPECT_EQ(SaidOfTheStore(r, store), said) << Dump(r.InfoLines()).toStdString();
    if (c.wentItsWay) {
        EXPECT_TRUE(r.InfoTexts().contains(QString::fromUtf8(c.wentItsWay)))
            << Dump(r.InfoLines()).toStdString();
    }
}

void AsStarted(Rig &, const SeqNos &) {}

void Connected(Rig &r, const SeqNos &)
{
    ASSERT_TRUE(r.Connect());
}

void InstrumentRead(Rig &r, const SeqNos &)
{
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[1]->click();
}

RoadStep DownloadButton(int button)
{
    return [button](Rig &r, const SeqNos &) { r.w->downloadPage()->cmdDown[size_t(button)]->click(); };
}

// A new station ID sent by Update, agreed to.
void UpdatePressed(Rig &r, const SeqNos &)
{
    TypeOnSetPage(r, 1, QStringLiteral("STATION-NEW"));
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok;
    ASSERT_TRUE(r.w->optionPage()->cmdOption[0]->isEnabled());
    r.w->optionPage()->cmdOption[0]->click();
    EXPECT_EQ(r.sim.stationId, "STATION-NEW");
}

void TypePassword(Rig &r, const QString &entry)
{
    r.prompts.dialogSteps << [entry](QDialog &dialog) {
        auto &window = dynamic_cast<frmPassword &>(dialog);
        window.txtPass->setText(entry);
        window.cmdPass[0]->click();
        return window.result();
    };
}

void DataPageShown(Rig &r, const SeqNos &)
{
    r.w->cmdInst(2)->click();
}

// The snap shot listed on the Data page, chosen.
void SnapShotChosen(Rig &r, const SeqNos &seq)
{
    DataPageShown(r, seq);
    DataPage &page = *r.w->dataPage();
    const QString folder = QStringLiteral("05/10 O");
    ASSERT_TRUE(page.SelectNode(folder));
    page.tvwLog_NodeClick(folder);
    ASSERT_EQ(page.List().Count(), 1);
    page.lvwLog_ItemClick(page.List().At(0).key);
    ASSERT_TRUE(page.cmdDetail->isEnabled());
}

// The same, chosen by a right click as the deletion's subject.
void SnapShotRightClicked(Rig &r, const SeqNos &seq)
{
    ASSERT_NO_FATAL_FAILURE(SnapShotChosen(r, seq));
    DataPage &page = *r.w->dataPage();
    page.lvwLog_MouseDown(2, page.List().At(0).key);
    ASSERT_EQ(page.DeleteTag, page.List().At(0).key);
}

void SnapShotDeleted(Rig &r, const SeqNos &)
{
    r.prompts.boxAnswers << QMessageBox::Yes;
    TypePassword(r, QStringLiteral("wod"));
    r.w->dataPage()->mnuDelete->trigger();
}

void ViewDataPressed(Rig &r, const SeqNos &)
{
    r.w->dataPage()->cmdDetail->click();
}

void IntervalTrendViewed(Rig &r, const SeqNos &seq)
{
    r.w->OpenLogDetail(1, seq.value(1));
}

// The interval trend on the Log Browse page, with an alarm event among its samples.
void IntervalTrendWithAnAlarmViewed(Rig &r, const SeqNos &seq)
{
    const DbRecordSet head =
        r.Query(QStringLiteral("Select Dates From Log_Head Where SeqNo = ?"), {seq.value(1)});
    ASSERT_EQ(head.RecordCount(), 1);
    const DateValue at = DateValue::fromParts(2009, 7, 10, 0, 0, 0).value();
    ASSERT_GT(StoreRows::AddRow(QStringLiteral("Interval_Event"),
                                {{"RelNo", seq.value(1)},
                                 {"Datetimes", at.value()},
                                 {"BaseDate", head.Field(QStringLiteral("Dates"))},
                                 {"Gas1Event", -104}}),
              0);
    IntervalTrendViewed(r, seq);
    ASSERT_EQ(r.w->VisiblePage(), 3);
}

// The first alarm cell of the interval trend on the Log Browse page clicked: its alarm trend is searched.
void AlarmCellClicked(Rig &r, const SeqNos &)
{
    Grid &grid = *r.w->logBrowsePage()->vfgBrowse;
    for (int row = 1; row < grid.Rows(); ++row) {
        for (int col = 2; col < grid.Cols(); ++col) {
            if (grid.ColHidden(col) || !AlarmTrendSearch::IsEventCell(*r.w->logBrowse().Table(), row, col))
                continue;
            const QModelIndex cell = grid.model().index(grid.model().modelRow(row), col);
            grid.scrollTo(cell);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
            return;
        }
    }
    ADD_FAILURE() << "no alarm cell in the interval trend";
}

void CalibrationHistoryShown(Rig &r, const SeqNos &)
{
    r.w->ShowCalHistory();
}

void CalibrationDeleted(Rig &r, const SeqNos &)
{
    CalHistoryPage &page = *r.w->calHistoryPage();
    page.vfgHistory->setRow(1);
    TypePassword(r, QStringLiteral("wod"));
    page.mnuHistDel->trigger();
}

const QString NoDatabase = QStringLiteral("~S: file is not a database");
const QString LogsNotStored =
    QStringLiteral("3 of the 3 logs read were not stored: ~S: file is not a database");
const QString LogsNotRead =
    QStringLiteral("The stored logs could not be read.\r\n~S: file is not a database");
const QString CalibrationsNotRead =
    QStringLiteral("The calibration history could not be read (~S: file is not a database).");

const RoadCase Roads[] = {
    // With what to do: the file beside it may hold the store's last changes.
    {"TheStart", nullptr, nullptr,
     {"The database cannot be opened: ~S\r\nThe file is not a database. It and ~B beside it were left as they are, "
      "as ~B may hold the database's last changes. Put back a copy of the database you trust, or move both away to "
      "have a new, empty database made at the next start.\r\nDownloaded data cannot be stored until it can be "
      "opened."}},
    // The latest calibration's reason, on the line below "Not Stored".
    {"InstrumentInformation", Connected, DownloadButton(1), {NoDatabase}},
    // A sequence says the store's reason once; its later lines point to it.
    {"DownloadLoggerData", Connected, DownloadButton(2), {LogsNotStored}},
    {"CompleteDownload", Connected, DownloadButton(0), {NoDatabase}},
    {"AutomaticMode", AsStarted, Connected, {NoDatabase}, true},
    // Update writes to the instrument alone: it opens no store.
    {"Update", InstrumentRead, UpdatePressed, {}, false, "VQ-3500 Upload Complete."},
    {"DataPage", AsStarted, DataPageShown, {LogsNotRead}},
    {"ViewData", SnapShotChosen, ViewDataPressed, {LogsNotRead}},
    {"LogBrowse", AsStarted, IntervalTrendViewed, {"The log could not be shown: ~S: file is not a database"}},
    {"LogBrowseAlarmCell", IntervalTrendWithAnAlarmViewed, AlarmCellClicked,
     {"The alarm trends could not be searched (~S: file is not a database)."}},
    {"DeletionOfALog", SnapShotRightClicked, SnapShotDeleted, {LogsNotRead}},
    {"CalibrationHistory", AsStarted, CalibrationHistoryShown, {CalibrationsNotRead}},
    // The box of the deletion, then the page's line as it reads the store again.
    {"DeletionOfACalibration", CalibrationHistoryShown, CalibrationDeleted,
     {"Nothing was deleted: the calibration history could not be changed.\r\n~S: file is not a database",
      CalibrationsNotRead}},
};

std::string NoDatabaseCaseName(const ::testing::TestParamInfo<NoDatabaseCase> &info)
{
    const StoreContent &content = std::get<2>(info.param);
    return std::string(std::get<0>(info.param).name) +
           (std::string(std::get<1>(info.param)) == "-wal" ? "WriteAheadLog" : "Journal") +
           (std::string(content.name) == ANote.name ? "" : content.name);
}

INSTANTIATE_TEST_SUITE_P(Roads, NoDatabaseStore,
                         ::testing::Combine(::testing::ValuesIn(Roads), ::testing::Values("-journal", "-wal"),
                                            ::testing::Values(ANote)),
                         NoDatabaseCaseName);

// SQLite's name at the start of the file is not enough: the start and the download roads (the first five),
// each through Db::Open as every road is.
constexpr size_t StartAndDownloadRoads = 5;
INSTANTIATE_TEST_SUITE_P(HeaderRoads, NoDatabaseStore,
                         ::testing::Combine(::testing::ValuesIn(Roads, Roads + StartAndDownloadRoads),
                                            ::testing::Values("-journal", "-wal"),
                                            ::testing::Values(TheHeaderAlone, TheHeaderAndJunk)),
                         NoDatabaseCaseName);

} // namespace
