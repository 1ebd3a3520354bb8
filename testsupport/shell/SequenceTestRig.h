#pragma once

// Test support of the download sequences: a started main window whose link runs on an in-memory
// line to a simulated instrument, in a temporary work folder.

#include "core/Db.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "mainwindow/frmMain.h"
#include "testsupport/SampleMemory.h"
#include "testsupport/SimInstrument.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class DownloadHost;
class ManualTickSource;
class MemoryTransport;
class PtyPort;

namespace SequenceTest
{

// One line of the information log with its colour.
struct InfoLine {
    QString text;
    QColor colour;
};

// The sample memories (one home: testsupport/SampleMemory.h), by the names the sequence tests use.
using SampleMemory::FullPowerEvents;
using SampleMemory::FullSnapShots;
using SampleMemory::LoggerImage;
using SampleMemory::SampleImage;
using SampleMemory::SamplePowerEvents;
using SampleMemory::SampleSnapShots;

// The block requests of the used-area download of the sample memory, in the order it asks them, and the
// same the other way round, as the read that proves it and a clear's check read ask them.
inline const QList<QByteArray> SampleBlockRequests = {
    "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003", "EP,R,0004", "EP,R,0080", "EP,R,0098", "EP,R,00B0",
    "EP,R,00C8", "EP,R,00E0", "EP,R,00F8", "EP,R,0110", "EP,R,0128", "EP,R,0140", "EP,R,0158", "EP,R,01FF",
    "EP,R,0180", "EP,R,0181", "EP,R,0182", "EP,R,0183", "EP,R,027F", "EP,R,0200", "EP,R,0201", "EP,R,0202",
    "EP,R,0280", "EP,R,02C0", "EP,R,02C1", "EP,R,02C2", "EP,R,0300", "EP,R,0340", "EP,R,0341", "EP,R,0342",
    "EP,R,0380", "EP,R,03C0", "EP,R,03C1", "EP,R,03C2"};
inline const QList<QByteArray> SampleBlockRequestsReversed = {
    "EP,R,03C2", "EP,R,03C1", "EP,R,03C0", "EP,R,0380", "EP,R,0342", "EP,R,0341", "EP,R,0340", "EP,R,0300",
    "EP,R,02C2", "EP,R,02C1", "EP,R,02C0", "EP,R,0280", "EP,R,0202", "EP,R,0201", "EP,R,0200", "EP,R,027F",
    "EP,R,0183", "EP,R,0182", "EP,R,0181", "EP,R,0180", "EP,R,01FF", "EP,R,0158", "EP,R,0140", "EP,R,0128",
    "EP,R,0110", "EP,R,00F8", "EP,R,00E0", "EP,R,00C8", "EP,R,00B0", "EP,R,0098", "EP,R,0080", "EP,R,0004",
    "EP,R,0003", "EP,R,0002", "EP,R,0001", "EP,R,0000"};
// A pass of the sample that asks every block of its reads alone: `lead` (the first blocks, each after two asked
// before it), then each of the rest after `fillers`, then `after` once more, then the serial number.
inline QList<QByteArray> SamplePassOfEveryBlock(QList<QByteArray> lead, const QList<QByteArray> &fillers,
                                                const QByteArray &after)
{
    for (const char *block : {"0004", "0080", "0098", "00B0", "00C8", "00E0", "00F8", "0110", "0128", "0140", "0158",
                              "01FF", "0182", "0183", "027F", "0200", "0201", "0202", "0280", "02C0", "02C1", "02C2",
                              "0300", "0340", "0341", "0342", "0380", "03C0", "03C1", "03C2"})
        lead << fillers << QByteArray("EP,R,") + block;
    lead << after << "IN,R,";
    return lead;
}
// The pass that asks alone, after the two reads of the sample, every block they leave open: all 36 (a memory other at
// any of them explains what the line carried: erased blocks after erased ones, and the few used blocks between
// them, whose bytes the answer before could have brought late). Each after two blocks of other bytes: the first
// after 03C2 and 0181, the reversed read's first blocks of other bytes, then 0001, 0002, 0180, 0181 and 0003 each
// after the two asked alone before it, the rest after 0181 and 0180; 0181 once more after the last, then the serial
// number.
inline QList<QByteArray> SampleAloneRequests()
{
    return SamplePassOfEveryBlock({"EP,R,03C2", "EP,R,0181", "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0180",
                                   "EP,R,0181", "EP,R,0003"},
                                  {"EP,R,0181", "EP,R,0180"}, "EP,R,0181");
}
// The block requests of that pass: 36 blocks asked alone, 99 requests.
inline constexpr int SamplePassBlockRequests = 99;
// The pass the automatic mode asks during its pause before the read the other way round, from the sample's first
// read alone: the same 36 blocks, each after two blocks of other bytes taken from the read's start (0000 after 0001
// and 0002; 0001, 0002, 0180, 0181 and 0003 each after the two asked alone before it; the rest after 0000 and 0001),
// 0000 once more after the last, then the serial number. It tells every block the reads leave open.
inline QList<QByteArray> SamplePauseRequests()
{
    return SamplePassOfEveryBlock({"EP,R,0001", "EP,R,0002", "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0180",
                                   "EP,R,0181", "EP,R,0003"},
                                  {"EP,R,0000", "EP,R,0001"}, "EP,R,0000");
}
// Its block requests: 36 blocks asked alone, 99 requests.
inline constexpr int SamplePauseBlockRequests = 99;

class Rig
{
  public:
    // How the instrument is attached: an in-memory line, or a pseudo-terminal that the program opens
    // through its real serial transport (by a link in the work folder, as a device link names an
    // adapter).
    enum class Line { Memory, Pty };

    // Starts the main window (automatic mode as given) with the instrument still off.
    // `prepare` runs on the empty work folder before the program starts in it; `beforeLoad` on each
    // window made, this start's and a restart's, before its load (to follow what the load says).
    // Over a pseudo-terminal, `route` (when given) takes the instrument's terminal and gives the path the
    // program opens in its place (a line between them).
    explicit Rig(std::array<bool, 3> automaticMode = {false, false, false}, Line attach = Line::Memory,
                 const std::function<void(const QString &folder)> &prepare = {},
                 std::function<void(frmMain &window)> beforeLoad = {},
                 std::function<QString(const QString &instrumentTerminal)> route = {});
    ~Rig();
    Rig(const Rig &) = delete;
    Rig &operator=(const Rig &) = delete;

    // Exit confirmed as the user confirms it, then a new start of the program on the same work folder
    // and the same instrument, which stays as it is (connect it again). False when either failed.
    bool Restart();
    // Switches the instrument on and runs until the link has connected and the connection handler
    // (with an automatic run, if on) has returned. False when that did not happen in time.
    bool Connect();
    // Runs the event loop until the condition holds; false when it did not within the time.
    static bool RunUntil(const std::function<bool()> &condition, int milliseconds = 30000);
    // Calls `action` once, on the next event-loop pass after the instrument received the n-th
    // request starting with `command` (a test's way to act in the middle of a sequence).
    void OnRequest(const QByteArray &command, int n, std::function<void()> action);
    // Calls `action` once, at once, when the information log gets the line `text`: before the sequence
    // takes its next step.
    void OnInfoLine(const QString &text, std::function<void()> action);

    // The window's side of the download sequences, as they see it.
    DownloadHost &Host() const;
    QList<InfoLine> InfoLines() const;
    QStringList InfoTexts() const;
    QStringList SerialLines() const;
    // Index of the first serial line containing `text` at or after `from`; -1 when none.
    int SerialIndex(const QString &text, int from = 0) const;
    int SerialCount(const QString &text) const;
    // Over a pseudo-terminal: pulls the adapter out, and plugs a new one in under the same link name.
    void Unplug();
    bool Replug();

    // Requests the instrument received, as command texts, and how many start with `prefix`.
    QList<QByteArray> Requests() const { return sim.requests(); }
    int RequestCount(const QByteArray &prefix) const;
    QByteArray Image() const;
    DbRecordSet Query(const QString &sql, const QVariantList &values = {}) const;
    // English text of a catalogue message as the information log shows it (line break removed).
    static QString Text(int id);

    QTemporaryDir dir;
    MainWindowTestSupport::WindowPrompts prompts;
    SimInstrument sim;
    std::unique_ptr<frmMain> w;
    MemoryTransport *line = nullptr;   // owned by the serial control (in-memory line only)
    std::unique_ptr<PtyPort> pty;      // pseudo-terminal only
    QString portLink;                  // the port name the program finds (pseudo-terminal only)
    ManualTickSource *ticks = nullptr; // owned by the link
    int programEnds = 0;
    bool started = false;

  private:
    // The main window started on the work folder, the instrument attached.
    void Start();

    QByteArray m_savedPorts;
    std::array<bool, 3> m_automaticMode;
    std::function<void(frmMain &window)> m_beforeLoad;
    std::function<QString(const QString &)> m_route;
};

inline const QColor Green{0, 192, 0};
inline const QColor Red{255, 0, 0};
inline const QColor Rose{192, 64, 64};
inline const QColor DarkBlue{0, 0, 192};
inline const QColor AutoResultColour{32, 128, 0};

QString Dump(const QList<InfoLine> &lines);
// The information log holds these lines in this order, in these colours (others may stand between).
void ExpectInfoInOrder(const Rig &r, const QList<std::pair<int, QColor>> &expected);
void ExpectNoLineIn(const Rig &r, const QColor &colour);
// The information log holds `said` as a line of its own, in red.
void ExpectRedLine(const Rig &r, const QString &said);
// Clear Logger Data refused in red before any question: no download on this connection read the memory of
// `serialNo`. Nothing is sent to clear the logger.
void ExpectClearRefusedWithoutADownload(Rig &r, const QString &serialNo);
// The Set page shown and the whole text of its box `box` (0 serial number, 1 station, 2 user) replaced
// as the user types it.
void TypeOnSetPage(Rig &r, int box, const QString &text);
// The serial log holds lines containing these texts in this order.
void ExpectSerialInOrder(const Rig &r, const QStringList &texts);
// Field N of a query such as "Select Count(*) As N ...".
qint64 Count(const Rig &r, const QString &sql, const QVariantList &values = {});
// Every snap shot of the sample once, and its power events under the instrument's own identity.
void ExpectSampleStored(const Rig &r);
// The snap shots and power events the store holds, one line each: time, reading and status of a snap shot's
// first gas; time and state of a power event. Of the rig's store, or of the store at `storePath`.
QStringList StoredLogs(const Rig &r);
QStringList StoredLogs(const QString &storePath);
// The sample's logs as StoredLogs gives them.
inline const QStringList SampleLogs = {
    "snap shot 2024/05/06 07:08:00 10 0",   "snap shot 2024/05/06 07:08:01 11 0",
    "snap shot 2024/05/06 07:08:02 12 0",   "power event 2024/04/01 08:00:00 1",
    "power event 2024/04/01 08:01:00 0",    "power event 2024/04/01 08:02:00 1",
    "power event 2024/04/01 08:03:00 0"};
// Download Logger Data while the store is away: none of the logs read is stored.
void DownloadLogDataNotStored(Rig &r);
// Clear Logger Data asked and answered No; its question as asked.
UserPrompts::Box ClearAnsweredNo(Rig &r);
// The image file holds the snap-shot and power-event areas of `memory` as they are.
void ExpectLogAreasCopied(const Rig &r, const QByteArray &memory);
// Two snap shots fill block 0180 (four power events); the copies of the erased 01FF and 0181 fill the next
// request's wait on every ask, so 0180 holds erased bytes in a read of either order.
void TwoSnapShotsHiddenByErasedCopies(Rig &r);
// The sample with a log block in block 0200, between the erased 027F and 0201 (the download stores none of its
// kind; a clear would erase it).
void ALogInBlock0200(Rig &r);

} // namespace SequenceTest
