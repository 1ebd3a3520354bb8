// Implementation of the sequence test rig (compiled into the test program only).
#include "testsupport/shell/SequenceTestRig.h"

#include "core/DateValue.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "link/uclTnif.h"
#include "download/AutoLoadBoxes.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "mainwindow/DownloadLink.h"
#include "records/ImageAreas.h"
#include "settings/OptionPage.h"
#include "testsupport/ManualTickSource.h"
#include "testsupport/MemoryTransport.h"
#include "testsupport/PtyPort.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

namespace SequenceTest
{

// Order matters: US English and fresh program values come first, then `prepare` writes into the
// temporary folder, then the line is chosen through VQ3500_PORTS, then the window starts. The old
// VQ3500_PORTS is kept in `m_savedPorts` so the destructor can put it back.
Rig::Rig(std::array<bool, 3> automaticMode, Line attach, const std::function<void(const QString &)> &prepare,
         std::function<void(frmMain &)> beforeLoad, std::function<QString(const QString &)> route)
    : m_savedPorts(qgetenv("VQ3500_PORTS")), m_automaticMode(automaticMode), m_beforeLoad(std::move(beforeLoad)),
      m_route(std::move(route))
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    MainWindowTestSupport::ResetProgramValues(dir.path());
    if (prepare)
        prepare(dir.path());
    // For a pseudo-terminal, the program is given the link `ttyVQ3500` in the work folder rather
    // than the terminal itself, so Unplug and Replug can swap the terminal behind a fixed name.
    if (attach == Line::Pty) {
        pty = std::make_unique<PtyPort>();
        portLink = dir.filePath(QStringLiteral("ttyVQ3500"));
        // If the terminal cannot be opened or linked, the constructor returns before Start: no
        // window is made and VQ3500_PORTS is left untouched.
        if (!Replug())
            return;
        qputenv("VQ3500_PORTS", QFile::encodeName(portLink));
    } else {
        // The port lookup finds the in-memory line.
        qputenv("VQ3500_PORTS", "mem0");
    }
    // Only the pseudo-terminal is attached here; the in-memory line is made and attached in Start,
    // because each start has a new one.
    if (pty)
        sim.attach(pty.get());
    // The memory is set before Start, so the first connection already reads this image.
    sim.setMemory(SampleImage());
    Start();
}

// Builds a new window on the shared `prompts` and gives its link two manual tick sources. `ticks`
// keeps the first one, which also drives the simulator's clock and is set running only once the
// window is up.
void Rig::Start()
{
    w = std::make_unique<frmMain>(&prompts);
    uclTnif &link = w->uclTN5105();
    ticks = new ManualTickSource;
    link.setTickSources(ticks, new ManualTickSource);
    // The instrument's time is the program's protocol ticks: an answer held for a few of them comes
    // without a test waiting real time.
    sim.setClock(ticks);
    if (!pty) {
        // The line goes with the window: a new start has one of its own.
        line = new MemoryTransport;
        link.setSerialTransport(line);
        sim.attach(line);
    }
    // Each time the sequences end the program, `programEnds` goes up by one, so a test can count
    // the ends.
    w->sequences().EndProgram = [this] { ++programEnds; };
    // Runs before FormInitialize and FormLoad, so the hook can change the window before it loads.
    if (m_beforeLoad)
        m_beforeLoad(*w);

    w->FormInitialize();
    started = w->FormLoad();
    // If the load fails, `started` stays false, the window stays hidden and the ticks never run.
    if (!started)
        return;
    w->ShowWindow();
    w->FormActivate();
    // This is set after FormLoad and then copied into the boxes, so the page shows the test's
    // choice of automatic mode.
    Globals::Settings.AutoLoadMode = m_automaticMode;
    w->autoLoadBoxes().SetFromSettings();
    // The automatic mode's pauses count ticks of the main timer: let them pass quickly.
    w->tmrInter().setInterval(1);
    ticks->setRunning(true);
}

// The window is destroyed before the variable is restored. A null saved value means the variable
// was unset, so it is unset again.
Rig::~Rig()
{
    w.reset();
    if (m_savedPorts.isNull())
        qunsetenv("VQ3500_PORTS");
    else
        qputenv("VQ3500_PORTS", m_savedPorts);
}

// Returns false without touching the running window if it never started or it refused to close.
bool Rig::Restart()
{
    if (!started)
        return false;
    // The Yes is put at the front so the close's question takes it ahead of any answers the test
    // has already queued.
    prompts.boxAnswers.prepend(QMessageBox::Yes); // "End ?"
    if (!w->close())
        return false;
    w.reset();
    // `line` and `ticks` belonged to the window just destroyed, so they are cleared before Start
    // makes new ones.
    line = nullptr;
    ticks = nullptr;
    started = false;
    // A new run of the program: nothing of the last one but what it left in the work folder.
    MainWindowTestSupport::ResetProgramValues(dir.path());
    Start();
    return started;
}

// The link is removed first, so the program cannot reach the terminal through its fixed name while
// it is unplugged.
void Rig::Unplug()
{
    // The device node goes with the adapter: another test's new terminal may take the same number.
    QFile::remove(portLink);
    pty->unplug();
}

// The old link is removed before QFile::link, which does not replace an existing file. `m_route`
// may put another path between the program and the terminal; an empty path makes this return
// false.
bool Rig::Replug()
{
    if (!pty->open())
        return false;
    QFile::remove(portLink);
    const QString port = m_route ? m_route(pty->slavePath()) : pty->slavePath();
    return !port.isEmpty() && QFile::link(port, portLink);
}

// Events are handled in slices of up to 20 ms until the condition holds or the deadline passes.
// The condition is checked once more at the end, so one met just at the deadline still counts.
bool Rig::RunUntil(const std::function<bool()> &condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Powers on the simulator and waits until the connection handler has run, no sequence is running,
// and the link is either disconnected or at Done or ConnectedIdle.
bool Rig::Connect()
{
    uclTnif &link = w->uclTN5105();
    bool handled = false;
    const auto connection =
        QObject::connect(&link, &uclTnif::InstrumentConnected, w.get(), [&handled] { handled = true; });
    sim.powerOn();
    // The connection handler has returned when the link's own work after it is done.
    const bool ok = RunUntil([&] {
        return handled && !w->sequences().Running() &&
               (!link.Connected() || link.Status() == LinkStatus::Done ||
                link.Status() == LinkStatus::ConnectedIdle);
    });
    // The lambda writes to the local `handled`, so the connection must end before this returns; a
    // later InstrumentConnected would otherwise write into a dead stack slot.
    QObject::disconnect(connection);
    return ok;
}

// Runs `action` once, on the n-th request that starts with `command`. With n = 2, the first match
// makes `seen` 1 and returns; the second makes it 2 and fires. Any n of 1 or less fires on the
// first match.
void Rig::OnRequest(const QByteArray &command, int n, std::function<void()> action)
{
    auto seen = std::make_shared<int>(0);
    auto done = std::make_shared<bool>(false);
    QObject::connect(&sim, &SimInstrument::requestReceived, &sim,
                     [command, n, action = std::move(action), seen, done](const QByteArray &request) {
                         if (*done || !request.startsWith(command) || ++*seen < n)
                             return;
                         *done = true;
                         // `action` is deferred to the event loop, so it runs after the
                         // simulator's handling of this request, not inside it.
                         QTimer::singleShot(0, action);
                     });
}

// Runs `action` once, inside the document's change signal, when the last finished line equals
// `text`; unlike OnRequest it is not deferred.
void Rig::OnInfoLine(const QString &text, std::function<void()> action)
{
    QTextDocument *document = w->downloadPage()->rtbLog->document();
    auto done = std::make_shared<bool>(false);
    // Each line ends with a line break: the line just added stands before the last, empty block.
    QObject::connect(document, &QTextDocument::contentsChanged, document,
                     [document, text, action = std::move(action), done] {
                         if (*done || document->blockCount() < 2 ||
                             document->lastBlock().previous().text() != text)
                             return;
                         *done = true;
                         action();
                     });
}

DownloadHost &Rig::Host() const
{
    return w->downloadLink();
}

QList<InfoLine> Rig::InfoLines() const
{
    QList<InfoLine> lines;
    const QTextDocument *document = w->downloadPage()->rtbLog->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        // A line's colour is taken from its first fragment only; empty blocks, including the
        // trailing one, are skipped above.
        lines.append({block.text(), block.begin().fragment().charFormat().foreground().color()});
    }
    return lines;
}

QStringList Rig::InfoTexts() const
{
    QStringList texts;
    for (const InfoLine &line : InfoLines())
        texts << line.text;
    return texts;
}

QStringList Rig::SerialLines() const
{
    QFile file(uclTnif::SerialLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Splitting on CR LF leaves a last empty element when the file ends with a line break; an
    // unreadable file gives an empty list.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
}

int Rig::SerialIndex(const QString &text, int from) const
{
    const QStringList lines = SerialLines();
    // A negative `from` is treated as 0; -1 means no line at or after it contains `text`.
    for (int i = qMax(0, from); i < lines.size(); ++i) {
        if (lines[i].contains(text))
            return i;
    }
    return -1;
}

int Rig::SerialCount(const QString &text) const
{
    int n = 0;
    for (const QString &line : SerialLines())
        n += line.contains(text) ? 1 : 0;
    return n;
}

int Rig::RequestCount(const QByteArray &prefix) const
{
    int n = 0;
    for (const QByteArray &request : sim.requests())
        n += request.startsWith(prefix) ? 1 : 0;
    return n;
}

QByteArray Rig::Image() const
{
    QFile file(w->ImageFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

DbRecordSet Rig::Query(const QString &sql, const QVariantList &values) const
{
    // A new connection is opened for each query; if it fails, an empty record set comes back.
    Db db;
    if (!db.Open(Globals::DatabasePath))
        return {};
    return db.OpenRecordset(sql, values);
}

QString Rig::Text(int id)
{
    QString text = modMain::LoadMessage(id);
    // Trailing CR and LF are cut because info lines are compared as blocks, which hold no line
    // breaks.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

QString Dump(const QList<InfoLine> &lines)
{
    QStringList out;
    for (const InfoLine &l : lines)
        out << QStringLiteral("%1 [%2]").arg(l.text, l.colour.name());
    return out.join(QLatin1Char('\n'));
}

// The information log holds these lines in this order, in these colours (others may stand between).
void ExpectClearRefusedWithoutADownload(Rig &r, const QString &serialNo)
{
    // The box count is taken before the click, which proves the clear was refused without asking
    // anything.
    const qsizetype asked = r.prompts.boxes.size();
    r.w->downloadPage()->cmdDown[3]->click();
    EXPECT_EQ(r.prompts.boxes.size(), asked) << "refused before any question";
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text,
              "The logger was not cleared: no download on this connection read the memory of " + serialNo +
                  " whole, so there is nothing to check it against before the clear, and nothing was sent to it. "
                  "Download it, then clear it.");
    EXPECT_EQ(r.InfoLines().last().colour, Red);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

void ExpectRedLine(const Rig &r, const QString &said)
{
    const QList<InfoLine> lines = r.InfoLines();
    const auto line = std::find_if(lines.begin(), lines.end(), [&said](const InfoLine &l) { return l.text == said; });
    ASSERT_NE(line, lines.end()) << "missing \"" << said.toStdString() << "\" in\n" << Dump(lines).toStdString();
    EXPECT_EQ(line->colour, Red) << said.toStdString();
}

void TypeOnSetPage(Rig &r, int box, const QString &text)
{
    OptionPage *page = r.w->optionPage();
    page->ShowOptionPage();
    page->txtOption[size_t(box)]->selectAll();
    QTest::keyClicks(page->txtOption[size_t(box)], text);
}

void ExpectInfoInOrder(const Rig &r, const QList<std::pair<int, QColor>> &expected)
{
    const QList<InfoLine> lines = r.InfoLines();
    int at = 0;
    // This is a greedy scan in which each expected line uses up one shown line. With expected A, B
    // and shown lines B, A, B, A matches at index 1 and B at index 2. It stops at the first one
    // missing.
    for (const auto &[id, colour] : expected) {
        while (at < lines.size() && lines[at].text != Rig::Text(id))
            ++at;
        if (at == lines.size()) {
            ADD_FAILURE() << "missing line " << id << " \"" << Rig::Text(id).toStdString()
                          << "\" in order in\n"
                          << Dump(lines).toStdString();
            return;
        }
        EXPECT_EQ(lines[at].colour, colour) << "line " << id;
        ++at;
    }
}

void ExpectNoLineIn(const Rig &r, const QColor &colour)
{
    // Each line in the given colour is reported as its own failure.
    for (const InfoLine &line : r.InfoLines())
        EXPECT_NE(line.colour, colour) << line.text.toStdString();
}

// The serial log holds lines containing these texts in this order.
void ExpectSerialInOrder(const Rig &r, const QStringList &texts)
{
    int at = 0;
    for (const QString &text : texts) {
        at = r.SerialIndex(text, at);
        ASSERT_GE(at, 0) << "serial log lacks, in order: " << text.toStdString();
        // Moving past the line just found stops one serial line from satisfying two texts.
        ++at;
    }
}

qint64 Count(const Rig &r, const QString &sql, const QVariantList &values)
{
    // Gives -1 when the query returns no N field, for example when the store cannot be opened.
    return r.Query(sql, values).IntField(QStringLiteral("N"), -1);
}

// Every snap shot once, and the power events under the instrument's own identity.
void ExpectSampleStored(const Rig &r)
{
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 11"), SampleSnapShots);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), SampleSnapShots);
    const DbRecordSet head =
        r.Query("Select SeqNo, UserID, StationID, SerialNo From Log_Head Where Types = 7");
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.TextField("UserID"), r.sim.userId);
    EXPECT_EQ(head.TextField("StationID"), r.sim.stationId);
    EXPECT_EQ(head.TextField("SerialNo"), r.sim.serialNo);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event Where RelNo = ?", {head.IntField("SeqNo", 0)}),
              SamplePowerEvents);
}

// The rig is not used; this reads whatever store Globals::DatabasePath names at the time of the
// call.
QStringList StoredLogs(const Rig &)
{
    return StoredLogs(Globals::DatabasePath);
}

QStringList StoredLogs(const QString &storePath)
{
    Db db;
    if (!db.Open(storePath))
        return {QStringLiteral("no store: ") + db.LastError()};
    QStringList rows;
    // Both queries are sorted, so the list does not depend on the order in which rows were stored.
    DbRecordSet shots = db.OpenRecordset(
        QStringLiteral("Select Dates, Gas1val, Gas1sts From SnapShot Order By Dates, Gas1val"));
    for (; !shots.Eof(); shots.MoveNext())
        rows << QStringLiteral("snap shot %1 %2 %3")
                    .arg(DateValue(shots.RealField(QStringLiteral("Dates"))).toYmdHms())
                    .arg(shots.RealField(QStringLiteral("Gas1val")))
                    .arg(shots.IntField(QStringLiteral("Gas1sts")));
    DbRecordSet events =
        db.OpenRecordset(QStringLiteral("Select Dates, Power_Type From Power_Event Order By Dates, Power_Type"));
    for (; !events.Eof(); events.MoveNext())
        rows << QStringLiteral("power event %1 %2")
                    .arg(DateValue(events.RealField(QStringLiteral("Dates"))).toYmdHms())
                    .arg(events.IntField(QStringLiteral("Power_Type")));
    return rows;
}

// The image file holds the instrument's snap-shot and power-event areas as they are.
void ExpectLogAreasCopied(const Rig &r, const QByteArray &memory)
{
    const QByteArray image = r.Image();
    // Sizes are compared first, so a short image cannot pass the area comparisons by `mid` cutting
    // both sides.
    ASSERT_EQ(image.size(), memory.size());
    for (const ImageArea::Range area : {ImageArea::PowerEvents, ImageArea::SnapShots}) {
        // `last` is inclusive: an area from 0x100 to 0x1FF covers 0x100 bytes.
        const qint64 n = area.last - area.first + 1;
        EXPECT_TRUE(image.mid(area.first, n) == memory.mid(area.first, n)) << "area at " << area.first;
    }
}

void DownloadLogDataNotStored(Rig &r)
{
    // Moving the store aside makes the download unable to store anything; it is put back before
    // the count.
    const QString store = Globals::DatabasePath;
    ASSERT_TRUE(QFile::rename(store, store + ".away"));
    r.w->downloadPage()->cmdDown[2]->click();
    ASSERT_TRUE(QFile::rename(store + ".away", store));
    ASSERT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
}

UserPrompts::Box ClearAnsweredNo(Rig &r)
{
    // The No is queued before the click, so the clear's question takes it. An empty Box is
    // returned when no question was asked.
    r.prompts.boxAnswers << QMessageBox::No;
    const qsizetype before = r.prompts.boxes.size();
    r.w->downloadPage()->cmdDown[3]->click();
    EXPECT_EQ(r.prompts.boxes.size(), before + 1);
    return r.prompts.boxes.size() > before ? r.prompts.boxes.last() : UserPrompts::Box{};
}

void TwoSnapShotsHiddenByErasedCopies(Rig &r)
{
    r.sim.setMemory(SampleMemory::LoggerImage(2, 4));
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,01FF", 100);
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0181", 100);
}

void ALogInBlock0200(Rig &r)
{
    QByteArray memory = r.sim.memory();
    // All of block 0x200 is overwritten, starting at byte 0x200 times BlockSize, and the result is
    // given back to the simulator.
    memory.replace(0x200 * SimInstrument::BlockSize, SimInstrument::BlockSize,
                   QByteArray(SimInstrument::BlockSize, char(0x5A)));
    r.sim.setMemory(memory);
}

} // namespace SequenceTest
