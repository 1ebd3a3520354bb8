// The Log Browse page's Export in the running main window, on a work folder that holds one log of
// every kind: each log is opened as View Data opens it and saved through the page's Export button;
// the file is compared with the text the test builds from the stored rows and trend files.

#include "mainwindow/frmMain.h"

#include "browse/AlarmTrendSearch.h"
#include "browse/LogBrowsePage.h"
#include "detail/frmIntermittence.h"
#include "grid/Grid.h"
#include "graph/PrintSurface.h"
#include "print/PrintTargets.h"
#include "print/Printers.h"
#include "print/PrintDevices.h"
#include "testsupport/PrintFixtures_test.h"
#include "core/Db.h"
#include "core/DatabaseSchema.h"
#include "core/Globals.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/SeedStore.h"
#include "testsupport/StoreRows.h"
#include "testsupport/RecordingSurface.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include <gtest/gtest.h>

#include <ctime>

using namespace MainWindowTestSupport;

namespace
{
const QString CrLf = QStringLiteral("\r\n");

QString Line(const QStringList &fields)
{
    return fields.join(u',') + CrLf;
}

QString Ymd(double day)
{
    return DateValue(day).toYmdHms();
}

// The gas 0 slot samples of a trend file: (time, value) per 28-byte record.
QList<std::pair<double, float>> TrendSamples(const QString &path)
{
    QFile file(path);
    QList<std::pair<double, float>> samples;
    if (!file.open(QIODevice::ReadOnly))
        return samples;
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    while (!in.atEnd()) {
        double time = 0;
        float gas[5] = {};
        in.setFloatingPointPrecision(QDataStream::DoublePrecision);
        in >> time;
        in.setFloatingPointPrecision(QDataStream::SinglePrecision);
        for (float &s : gas)
            in >> s;
        samples.append({time, gas[0]});
    }
    return samples;
}

class BrowseExportRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareProgramRun(dir.path());
        seq = CreateStoreOfEveryKind(dir.path());
        ASSERT_FALSE(seq.isEmpty());
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
        ASSERT_TRUE(db.Open(Globals::DatabasePath));
        // The snap shot's alarm flags: the alarm bit.
        ASSERT_TRUE(db.Execute("Update SnapShot Set Gas1sts = 2 Where RelNo = ?", {seq[11]}));
    }
    void TearDown() override
    {
        db.Close();
        w.reset();
        qunsetenv("VQ3500_PORTS");
    }
    QString Path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    DbRecordSet Head(int kind) { return db.OpenRecordset("Select * From Log_Head Where SeqNo = ?", {seq[kind]}); }
    // Identity texts as the record classes hold them: blank ones filled with dashes.
    static QString Filled(const QString &stored, int width)
    {
        return stored.trimmed().isEmpty() ? QString(width, u'-') : stored.trimmed();
    }
    // The caption and a reading of gas 1 of a log whose gas has no decimal places.
    static QString Caption(const DbRecordSet &h)
    {
        return h.TextField("Gas1Name") + u'(' + QString::number(h.IntField("Gas1Full")) + h.TextField("Gas1Unit") + u')';
    }
    static QString Reading(const DbRecordSet &h, double value)
    {
        return QString::number(qint64(value)) + u' ' + h.TextField("Gas1Unit");
    }
    QString TrendFile(const DbRecordSet &h) const
    {
        const QString month = h.TextField("FolderID");
        return Path("Data/" + month.mid(3, 2) + "/" + month.left(2) + "/" + h.TextField("Names") + ".Dat");
    }

    QString IntervalOrBarHole(int kind)
    {
        const DbRecordSet h = Head(kind);
        const auto samples = TrendSamples(TrendFile(h));
        QString text = Line({kind == 9 ? "VQ-3500 Data Sample (Bar Hole)" : "VQ-3500 Data Sample (Interval Trend)"}) +
                       Line({"Property", "Value"}) + Line({"Name", h.TextField("Names")}) +
                       Line({"Sampling Date/Time", Ymd(h.RealField("Dates")) + " to " + Ymd(h.RealField("Last"))}) +
                       Line({"Serial No.", h.TextField("SerialNo")}) + Line({"Station ID", h.TextField("StationID")}) +
                       Line({"User ID", h.TextField("UserID")}) +
                       (kind == 9 ? Line({"-----", "-----"}) : Line({"Data Count", QString::number(samples.size())})) +
                       Line({"Interval Time (sec)", QString::number(h.IntField("Interval"))}) +
                       Line({"Gas", "Avg", "Max", "Max Date/Time", "Min", "Min Date/Time", "Warning", "Alarm"}) +
                       Line({Caption(h), Reading(h, h.RealField("Gas1Avr")), Reading(h, h.RealField("Gas1Max")),
                             DateValue(h.RealField("Gas1MaxDate")).toMdHms(), Reading(h, h.RealField("Gas1Min")),
                             DateValue(h.RealField("Gas1MinDate")).toMdHms(), Reading(h, h.RealField("Gas1Warning")),
                             Reading(h, h.RealField("Gas1Alarm"))}) +
                       Line({"----(---)", "-----", "-----", "-----", "-----", "-----", "-----", "-----"}) + CrLf;
        if (kind == 9)
            return text + CrLf;
        text += Line({"No", "Date/Time", Caption(h), "----(---)"});
        for (int n = 0; n < samples.size(); ++n)
            text += Line({QString::number(n + 1), Ymd(samples[n].first), Reading(h, samples[n].second), "-----"});
        return text;
    }

    QString AlarmTrend()
    {
        const DbRecordSet h = Head(2);
        const auto samples = TrendSamples(TrendFile(h));
        QString text = Line({"VQ-3500 Data Sample (Alarm Trend)"}) + Line({"Property", "Value"}) +
                       Line({"Name", h.TextField("Names")}) + Line({"Alarm Date/Time", Ymd(h.RealField("Dates"))}) +
                       Line({"Serial No.", h.TextField("SerialNo")}) + Line({"Station ID", h.TextField("StationID")}) +
                       Line({"User ID", h.TextField("UserID")}) + Line({"Data Count", QString::number(samples.size())}) +
                       Line({"Interval Time (sec)", QString::number(h.IntField("Interval"))}) +
                       Line({"Gas", "Warning", "Alarm"}) +
                       Line({Caption(h), Reading(h, h.RealField("Gas1Warning")), Reading(h, h.RealField("Gas1Alarm"))}) +
                       Line({"----(---)", "-----", "-----"}) + CrLf + Line({"No", "Date/Time", Caption(h), "----(---)"});
        for (int n = 0; n < samples.size(); ++n)
            text += Line({QString::number(n + 1), Ymd(samples[n].first), Reading(h, samples[n].second), "-----"});
        return text + CrLf;
    }

    QString Identity(const DbRecordSet &h, bool filled)
    {
        return Line({"Serial No.", h.TextField("SerialNo")}) +
               Line({"Station ID", filled ? Filled(h.TextField("StationID"), 16) : h.TextField("StationID")}) +
               Line({"User ID", filled ? Filled(h.TextField("UserID"), 16) : h.TextField("UserID")}) +
               Line({"Last Download", Ymd(h.RealField("Dates"))}) + CrLf;
    }

    QString History(int kind)
    {
        const bool bump = kind == 10;
        const DbRecordSet h = Head(kind);
        const QStringList others(bump ? 4 : 2, QStringLiteral("----(---)"));
        const QStringList dashes(bump ? 4 : 2, QStringLiteral("-----"));
        QString text = Line({bump ? "VQ-3500 Data Sample (Bump Test)" : "VQ-3500 Data Sample (Cal. History)"}) +
                       Identity(h, true) + Line(QStringList{"No", "Date/Time", "", Caption(h)} + others);
        DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates Desc")
                                                .arg(bump ? "Bump" : "cHistory"),
                                            {seq[kind]});
        for (int n = 1; !rows.Eof(); rows.MoveNext(), ++n) {
            text += Line(QStringList{QString::number(n), Ymd(rows.RealField("Dates")), bump ? "Test Result" : "Before",
                                     Reading(h, rows.RealField("Gas1Before"))} + dashes);
            text += Line(QStringList{"", "", bump ? "Concentration" : "After", Reading(h, rows.RealField("Gas1After"))} +
                         dashes);
            if (bump) {
                const auto judged = [](qint64 j) { return j == 2 ? "PASS" : j == 1 ? "FAIL" : "-----"; };
                text += Line(QStringList{"", "", "Judge", judged(rows.IntField("Gas1Judge")),
                                         judged(rows.IntField("Gas2Judge"))} +
                             dashes.mid(1));
            }
        }
        return text + CrLf;
    }

    QString Events(int kind)
    {
        static const QHash<int, QString> titles{{5, "Alarm Events"}, {6, "Trouble Events"}, {7, "Power Events"}, {8, "Sensor History"}};
        static const QHash<int, QStringList> headings{
            {5, {"Gas", "Event"}}, {6, {"Gas/Body", "Event"}}, {7, {"Power"}}, {8, {"SensorNO", "Gas", "FullScale"}}};
        static const QHash<int, QString> tables{{5, "Alarm_Event"}, {6, "Trouble_Event"}, {7, "Power_Event"}};
        static const QHash<qint64, QString> events{{-103, "WARNING"}, {-104, "ALARM"}, {-150, "Fail(ALK.)"}};
        const DbRecordSet h = Head(kind);
        QString text = Line({"VQ-3500 Data Sample (" + titles[kind] + ")"}) + Identity(h, false) +
                       Line(QStringList{"No", "Date/Time"} + headings[kind]);
        if (tables.contains(kind)) {
            DbRecordSet rows = db.OpenRecordset(
                QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates Desc").arg(tables[kind]), {seq[kind]});
            for (int n = 1; !rows.Eof(); rows.MoveNext(), ++n) {
                QStringList fields{QString::number(n), Ymd(rows.RealField("Dates"))};
                if (kind == 7)
                    fields << (rows.YesNoField("Power_Type") ? "ON" : "OFF");
                else
                    fields << rows.TextField("GasName") << events.value(rows.IntField("Alarm_Type"), "?");
                text += Line(fields);
            }
        }
        return text + CrLf;
    }

    QString SnapShot()
    {
        const DbRecordSet h = Head(11);
        DbRecordSet row = db.OpenRecordset("Select * From SnapShot Where RelNo = ?", {seq[11]});
        const QString unit = row.IntField("Range") == 0 ? row.TextField("Unit1") : row.TextField("Unit2");
        const QString date = Ymd(h.RealField("Dates"));
        return Line({"VQ-3500 Data Sample (Snap Shot)"}) + Line({"Property", "Value"}) +
               Line({"Name", h.TextField("Names")}) + Line({"Sampling Date/Time", date}) +
               Line({"Serial No.", h.TextField("SerialNo")}) + Line({"Station ID", h.TextField("StationID")}) +
               Line({"User ID", h.TextField("UserID")}) + CrLf +
               Line({"No", "Date/Time", h.TextField("Gas1Name").trimmed()}) +
               Line({"1", date, QString::number(row.RealField("Gas1val")) + u' ' + unit}) +
               Line({"", "", row.IntField("Gas1sts") == 2 ? "ALARM" : "?"}) + CrLf;
    }

    QString Expected(int kind)
    {
        switch (kind) {
        case 1:
        case 9:
            return IntervalOrBarHole(kind);
        case 2:
            return AlarmTrend();
        case 3:
        case 10:
            return History(kind);
        case 11:
            return SnapShot();
        default:
            return Events(kind);
        }
    }

    QTemporaryDir dir;
    QHash<int, qint32> seq;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
    Db db;
    QString answer;
};
} // namespace

TEST_F(BrowseExportRun, EveryKindIsExportedAsStored)
{
    prompts.boxes.clear();
    prompts.defaultAnswer = QMessageBox::Yes;
    const QList<UserPrompts::Box> &boxes = prompts.boxes;
    for (int kind : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE(kind);
        w->OpenLogDetail(kind, seq[kind]);
        ASSERT_EQ(w->VisiblePage(), 3);
        answer = Path(QStringLiteral("kind%1.csv").arg(kind));
        prompts.saveAnswers << UserPrompts::FileChoice{answer, 1};
        ASSERT_TRUE(w->logBrowsePage()->cmdBrowse[2]->isEnabled());
        w->logBrowsePage()->cmdBrowse[2]->click();
        EXPECT_EQ(w->lastExport().Path().toStdString(), answer.toStdString()) << boxes.value(0).text.toStdString();
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), Expected(kind).toStdString());
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(prompts.progressDepth, 0);
    EXPECT_EQ(prompts.progressBegun, 10) << "one progress window per export";

    // Return shows the Data page again.
    w->logBrowsePage()->cmdBrowse[4]->click();
    EXPECT_EQ(w->VisiblePage(), 2);
}

namespace
{
// A work folder seeded by the program's own decoders and stores (trends with events of both gases).
class SeededBrowseRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareProgramRun(dir.path());
        QLocale::setDefault(Edition());
        ASSERT_TRUE(SeedStore::Build(dir.path(), false).ok);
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

    QTemporaryDir dir;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
    Db db;
};
} // namespace

TEST_F(SeededBrowseRun, IntervalTrendExportHoldsEveryEventRowWithBothGases)
{
    DbRecordSet most = db.OpenRecordset("Select RelNo, Count(*) As N From Interval_Event Group By RelNo Order By N Desc");
    ASSERT_FALSE(most.Eof());
    const qint32 seqNo = qint32(most.IntField("RelNo"));
    w->OpenLogDetail(1, seqNo);
    const QString path = QDir(dir.path()).filePath("trend.csv");
    prompts.saveAnswers << UserPrompts::FileChoice{path, 1};
    w->logBrowsePage()->cmdBrowse[2]->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    const qsizetype header = lines.indexOf("No,Date/Time,CH4(100.0%LEL),----(---)");
    ASSERT_GT(header, 0);
    // Rows numbered 1, 2, 3 ... without gaps, to the end of the file.
    const QStringList rows = lines.mid(header + 1, lines.size() - header - 2);
    for (int n = 0; n < rows.size(); ++n)
        ASSERT_TRUE(rows[n].startsWith(QString::number(n + 1) + ',')) << rows[n].toStdString();
    EXPECT_EQ(lines.last(), "");
    // Every stored event row, with the states of both gases.
    static const QHash<qint64, QString> states{{-101, "-----"}, {-103, "WARNING"}, {-104, "ALARM"}};
    DbRecordSet events = db.OpenRecordset("Select * From Interval_Event Where RelNo = ? Order By SeqNo", {seqNo});
    ASSERT_GE(events.RecordCount(), 2);
    for (; !events.Eof(); events.MoveNext()) {
        const QString tail = ',' + Ymd(events.RealField("Datetimes")) + ',' +
                             states.value(events.IntField("Gas1Event", -101), "?") + ',' +
                             states.value(events.IntField("Gas2Event", -101), "?");
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const QString &r) { return r.endsWith(tail); }), 1)
            << tail.toStdString();
    }
}

TEST_F(SeededBrowseRun, AlarmCellOfTheTrendTableFindsTheAlarmTrendOfThatMoment)
{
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
    ASSERT_TRUE(db.Execute("Update Log_Head Set Dates = ? Where SeqNo = ?", {at.addSeconds(20).value(), alarmTrend}));
    w->OpenLogDetail(1, seqNo);
    QList<AlarmTrendRequest> requests;
    QObject::connect(w.get(), &frmMain::AlarmTrendDetailRequested,
                     [&](const AlarmTrendRequest &request) { requests << request; });

    Grid &grid = *w->logBrowsePage()->vfgBrowse;
    int row = -1;
    for (int r = 1; r < grid.Rows() && row < 0; ++r) {
        if (grid.TextMatrix(r, 2) == "ALARM" && grid.TextMatrix(r, 1) == at.toGeneralDate())
            row = r;
    }
    ASSERT_GT(row, 0);
    const QModelIndex cell = grid.model().index(grid.model().modelRow(row), 2);
    grid.scrollTo(cell);
    prompts.boxes.clear();
    prompts.defaultAnswer = QMessageBox::Ok;
    const QList<UserPrompts::Box> &boxes = prompts.boxes;
    // The detail window opens modally with the request; its Return closes it.
    qint32 shownSeqNo = 0;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<frmIntermittence *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        shownSeqNo = window->DetailSeqNo;
        window->cmdBrowse_Click(4);
    });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].DetailDataType, 2);
    EXPECT_EQ(requests[0].DetailSeqNo, alarmTrend);
    EXPECT_EQ(requests[0].DetailBaseDate.toYmdHms(), at.toYmdHms());
    EXPECT_EQ(shownSeqNo, alarmTrend);
    EXPECT_FALSE(w->detailWindow().isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
}

TEST_F(SeededBrowseRun, PrintOfAnIntervalTrendIsItsTableReport)
{
    DbRecordSet log = db.OpenRecordset("Select RelNo From Interval_Event Order By SeqNo");
    ASSERT_FALSE(log.Eof());
    w->OpenLogDetail(1, qint32(log.IntField("RelNo")));
    const QString pdf = QDir(dir.path()).filePath("trend.pdf");
    Printers::Override printers({}, QString());
    PrintFixtures::AnsweredEngine printing;
    printing.pdfPath = pdf;
    w->setPrintDevices(printing);
    w->logBrowsePage()->cmdBrowse[0]->click();
    EXPECT_TRUE(prompts.BoxTexts().isEmpty()) << prompts.BoxTexts().join("|").toStdString();
    if (!qEnvironmentVariableIsEmpty("VQ3500_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("VQ3500_KEEP_PDF"));
    // The pages' text: the report's title and the table's heading and rows.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(pages.contains(QStringLiteral("(Interval Trend)"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("iv10080000_VQ3500-0001")));
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("Data Count\\s+128\\s"))));
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("No\\s+Date/Time\\s+CH4\\(100\\.0%LEL\\)"))));
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("\\b1\\s+5/10/2024 8:00:10 AM\\s+10\\.0 %LEL"))));
    EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("\\b128\\s+5/10/2024 8:20:52 AM\\s+ALARM"))));
}

namespace
{
// Prints the open log on a recording surface of a letter page's printable area, or into a PDF file
// beside it when VQ3500_KEEP_PDF names a folder (to look at the pages).
class KeptSurface : public RecordingSurface
{
  public:
    explicit KeptSurface(QList<Op> &into) : RecordingSurface(11520, 14400), m_into(into) {}
    ~KeptSurface() override { m_into = Ops(); }

  private:
    QList<Op> &m_into;
};
} // namespace

// The reports of the seeded store in one edition.
class SeededReports : public SeededBrowseRun, public ::testing::WithParamInterface<QLocale::Language>
{
  protected:
    QLocale Edition() const override { return QLocale(GetParam()); }
    void TearDown() override
    {
        SeededBrowseRun::TearDown();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

// No two printed texts touch in the report of any log of any kind, in either edition, on the
// recording surface's fixed metrics (wider than a printer's font of the same size).
TEST_P(SeededReports, NoTwoPrintedTextsTouchInAnyReport)
{
    DbRecordSet logs = db.OpenRecordset("Select SeqNo, Types, Names From Log_Head Order By Types, SeqNo");
    int printed = 0;
    for (; !logs.Eof(); logs.MoveNext()) {
        const qint32 seqNo = qint32(logs.IntField("SeqNo"));
        const int types = int(logs.IntField("Types"));
        const QString name = logs.TextField("Names");
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(types).arg(seqNo).arg(name).toStdString());
        w->OpenLogDetail(types, seqNo);
        QList<RecordingSurface::Op> ops;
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
        devices.ops = &ops;
        if (!keep.isEmpty())
            devices.pdf = QDir(keep).filePath(
                QStringLiteral("report-%1-%2-%3.pdf").arg(QLocale().name().left(2)).arg(types).arg(seqNo));
        w->setPrintDevices(devices);
        const qsizetype boxesBefore = prompts.boxes.size();
        w->logBrowsePage()->cmdBrowse[0]->click();
        const QStringList failures = prompts.BoxTexts().mid(boxesBefore);
        EXPECT_TRUE(failures.isEmpty()) << failures.join("|").toStdString();
        if (keep.isEmpty()) {
            ASSERT_FALSE(ops.isEmpty());
            for (const auto &[a, b] : RecordingSurface::OverlappingTexts(ops))
                ADD_FAILURE() << "page " << ops[a].page << ": \"" << ops[a].text.toStdString() << "\" at "
                              << ops[a].x1 << "," << ops[a].y1 << " touches \"" << ops[b].text.toStdString()
                              << "\" at " << ops[b].x1 << "," << ops[b].y1;
            // The page has room for every trend table's row numbers and dates: none prints smaller.
            QStringList smaller;
            for (const RecordingSurface::Op &op : ops)
                if ((types == 1 || types == 2) && op.kind == RecordingSurface::Kind::Text && !op.text.isEmpty() &&
                    op.fontSize < 9)
                    smaller << QStringLiteral("page %1: \"%2\"").arg(op.page).arg(op.text);
            EXPECT_TRUE(smaller.isEmpty()) << smaller.size() << " texts smaller, " << smaller.value(0).toStdString();
        }
        ++printed;
    }
    EXPECT_GE(printed, 20);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, SeededReports, ::testing::Values(QLocale::English, QLocale::Japanese));
