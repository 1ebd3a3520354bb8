#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class MemoryTransport;
class PtyPort;
class TickSource;

// The instrument's side of the line, as the simulated instrument sees it.
class SimHost
{
  public:
    virtual ~SimHost() = default;
    // The bytes of one reply, each element one arrival at the program's port.
    virtual void deliver(const QList<QByteArray> &deliveries) = 0;
    virtual void setModemLines(bool cts, bool dsr) = 0;
    virtual void raiseLineError(int code) = 0;
};

// A simulated VQ-3500: answers every command the link sends (identity, settings, clock, station
// names, latest calibration, memory blocks, the multi-frame memory listing, writes, the clear with its
// polling, power off), keeps its state, raises and drops the modem lines and injects faults. It runs
// over an in-memory line or a pseudo-terminal.
class SimInstrument : public QObject
{
    Q_OBJECT
  public:
    static constexpr int MemorySize = 0x80000;
    static constexpr int BlockSize = 512;
    static constexpr int StationCount = 128;

    enum class Fault {
        NoReply,       // the request is lost: not answered, not acted on
        ShortFrame,    // a reply frame of 14 characters (echo, comma, no data)
        WrongEcho,     // the reply echoes another command
        SubForAck,     // SUB where the reply carries ACK
        SplitReply,    // the reply arrives in two pieces (param: size of the first; 0 = after its
                       // first CR, or half when it holds none)
        TwoFrames,     // the reply frame twice in one arrival
        BlockInPieces, // a memory block in pieces of param bytes (default 300)
        WithheldBlock, // a memory block is not sent
        LateBytes,     // the reply is held back and arrives just before the next reply (a slow
                       // instrument answering after the program's time-out: the answer to the
                       // resend, or to the next request, follows it); a power off it acknowledges
                       // waits for that acknowledgement to go out
        SlowOnce,      // the instrument is slow on this request once: its answer comes out only
                       // when the program's next frame (the resend, or the next request) arrives,
                       // and its answer to that frame follows in its usual time, two protocol ticks
                       // later; a power off it acknowledges waits for the last acknowledgement
        LineError,     // the line reports error `param` and the request is lost
        SlowAnswer,    // the answer is held and goes out `param` units of the instrument's time (see
                       // setClock) after the request, whatever the program sends meanwhile; what it
                       // sends meanwhile is answered as usual
        AnsweredTwice, // the answer goes out as usual and the same bytes once more, `param` units of
                       // the instrument's time later (0: right after, before the next unit)
        AnsweredTwiceAheadOfNext, // as AnsweredTwice, but the copy goes out right before the answer to the
                                  // next request at the latest: an instrument answers one request at a time
        CopyForNext,   // the answer goes out as usual, and the next request, whatever it asks, gets the
                       // same bytes once more in place of its own answer (a block's copy that fills the
                       // next block's wait exactly): that request is neither answered nor acted on
        FlippedBit,    // the answer goes out with bit 0 of its byte `param` flipped (a noisy line)
        EarlierBlock,  // a memory block's own answer is lost, and in its place go the bytes of the block answer
                       // sent `param` block answers back (1: the last, 2: the one before it), whatever text
                       // answers came between: a packet sent again, a stale buffer (none sent yet: nothing)
        EarlierBlockOwnLate, // as EarlierBlock one back, its own answer following `param` units of the
                             // instrument's time later
        HeldForLaterAlike, // the answer is held and goes out right before the answer to the `param`-th request
                           // of the same text after it (1: the next, such as the program's resend), however
                           // long that takes; what comes meanwhile is answered as usual
    };

    explicit SimInstrument(QObject *parent = nullptr);
    ~SimInstrument() override;

    // Serves the port side of an in-memory line / the controlling side of a pseudo-terminal.
    void attach(MemoryTransport *line);
    void attach(PtyPort *pty);

    // Power: on raises CTS and DSR (the program sees the instrument arrive); off drops them and the
    // instrument answers nothing.
    void powerOn();
    void powerOff();
    bool powered() const { return m_powered; }

    // Faults apply to the next `count` requests whose command text starts with `command` (any
    // request when empty), in the order they were injected, after `skip` such requests went without.
    void injectFault(Fault fault, const QByteArray &command = {}, int count = 1, int param = 0, int skip = 0);
    void clearFaults() { m_faults.clear(); }
    // Faults drawn per memory block request from `seed`, at 1 in `rate` requests (none at 0), as a noisy
    // adapter adds them: the block sent once more, or one stray byte (CopyOrStray: one as likely as the
    // other; StrayOnly: the byte alone), `afterUnits` of the instrument's time after the block and ahead of
    // the next answer at the latest. An injected fault of the same request goes first: then none is drawn.
    enum class Drawn { CopyOrStray, StrayOnly };
    void drawBlockFaults(int rate, quint32 seed, int afterUnits, Drawn kinds = Drawn::CopyOrStray);
    // Faults drawn so far: copies and stray bytes.
    int drawnCopies() const { return m_drawnCopies; }
    int drawnStrays() const { return m_drawnStrays; }

    // The instrument's own time, by which SlowAnswer and AnsweredTwice release what they hold: ticks of
    // `clock` (in the in-process rigs the program's protocol ticks, so no test waits real time); with
    // none, real milliseconds (over a pseudo-terminal to the real program).
    void setClock(TickSource *clock);
    // Answers that SlowAnswer, AnsweredTwice or CopyForNext sent late or again so far (a row shows its
    // fault came).
    int heldAnswersSent() const { return m_heldAnswersSent; }

    // ---- State ----
    QString serialNo = QStringLiteral("VQ35-0001234");
    QString userId = QStringLiteral("OPERATOR-1");
    QString stationId = QStringLiteral("STATION-MAIN");
    std::array<QString, StationCount> stations;
    qint32 romNumber = 1207;
    QString checkSum = QStringLiteral("A5C3");
    // Settings by command code, as the instrument writes them in its replies ("XP" -> "003C").
    QMap<QByteArray, QString> settings;
    std::array<QString, 8> analogValues;
    QString analogReal = QStringLiteral("3F800000"); // 1.0
    QString latestCalibration = QStringLiteral("240115103005 20.5 20.0");
    QString gasDefinition = QStringLiteral("CH4        100.0  0.1%LEL");
    QString autoCalibration = QStringLiteral(" 50.0");
    QString liveReadings = QStringLiteral("  1.5,  0.0,  0.0,  0.0,  0.0");
    QString connectText = QStringLiteral("VQ-3500");
    // Clock offset from the PC clock in seconds.
    qint64 clockOffsetSeconds = 0;
    // "XC,C," / "XY,C," / "UX,C," polls answered "still running" before "finished".
    int clearPolls = 2;
    // When eraseMs is 0 or more, an erase ("XC,W," / "XY,W,") runs that long by eraseClock (milliseconds)
    // and the polls before then are answered "still running", whatever clearPolls says.
    qint64 eraseMs = -1;
    std::function<qint64()> eraseClock;
    // "SZ,C," polls answered "still running" before the result.
    int zeroPolls = 1;
    QString zeroResult = QStringLiteral("00000");
    // Frames of the "EF,R," memory listing (128 bytes each, from memory offset 0).
    int listingFrames = 4;

    QByteArray memory() const { return m_memory; }
    void setMemory(const QByteArray &image);
    QDateTime clock() const;

    // ---- What the program sent ----
    // Command texts of the requests, in order ("EP,R,0003").
    QList<QByteArray> requests() const { return m_requests; }
    // Texts of the continuation frames (echo and ACK or NAK).
    QList<QByteArray> continuations() const { return m_continuations; }
    // Frames that were not well formed (no STX, wrong checksum ...), ignored by the instrument.
    int malformedFrames() const { return m_malformed; }
    void clearLog();

  signals:
    void requestReceived(const QByteArray &command);

  private:
    struct PendingFault {
        Fault fault;
        QByteArray command;
        int count;
        int param;
        int skip;
    };
    struct Outgoing {
        QList<QByteArray> deliveries;
        bool isBlock = false;
    };

    void receive(const QByteArray &bytes);
    void handleFrame(const QByteArray &frame);
    void handleContinuation(const QByteArray &text);
    void handleRequest(const QByteArray &text);
    QByteArray answer(const QByteArray &text, bool *isBlock);
    QByteArray answerRead(const QByteArray &code, const QByteArray &params);
    QByteArray answerWrite(const QByteArray &code, const QByteArray &params, const QByteArray &frame);
    QByteArray answerOperation(const QByteArray &code, char access, const QByteArray &params);
    QByteArray listingFrame(int index) const;
    QByteArray reply(const QByteArray &echo, const QString &data) const;
    QByteArray ackReply(const QByteArray &echo, bool finished) const;
    std::optional<PendingFault> takeFault(const QByteArray &text);
    void send(const QList<QByteArray> &deliveries);
    // Sends after `passes` turns of the event loop (a protocol tick each in the tests' rigs).
    void sendLater(const QList<QByteArray> &deliveries, bool powerOffAfter, int passes);
    // Sends after `units` of the instrument's time, when it is still on; with `aheadOfNext`, before the
    // answer to the next request at the latest.
    void sendAfter(const QList<QByteArray> &deliveries, int units, bool aheadOfNext = false);
    void releaseHeld(const QList<QByteArray> &deliveries);
    void finishOperation(const QByteArray &code);
    void resetSettings();

    std::unique_ptr<SimHost> m_host;
    bool m_powered = false;
    QByteArray m_input;
    QByteArray m_memory;
    QList<PendingFault> m_faults;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_continuations;
    QList<QByteArray> m_late;
    int m_malformed = 0;
    bool m_subForAck = false;
    QMap<QByteArray, int> m_pollsLeft;
    qint64 m_eraseStartedMs = 0;
    int m_listingCurrent = -1;
    bool m_powerOffAfterReply = false;
    // A power off acknowledged late: the instrument goes off once the held acknowledgement is out.
    bool m_powerOffAfterLate = false;
    // The answer to the frame after a slow one comes in the instrument's usual time, not at once.
    bool m_answerNextInUsualTime = false;
    struct Held {
        int ticksLeft;
        QList<QByteArray> deliveries;
        bool aheadOfNext = false;
        quint64 id = 0; // of one waiting for real time
    };
    QPointer<TickSource> m_clock;
    // Answers waiting for ticks of m_clock, and those of real time that must go out before the next answer.
    QList<Held> m_held;
    quint64 m_lastHeldId = 0;
    // Sends the held answers `due` picks (it may count them down).
    void releaseHeldWhere(const std::function<bool(Held &)> &due);
    int m_heldAnswersSent = 0;
    // HeldForLaterAlike: answers held for a later request of their text, with the requests of it still to come.
    struct HeldForAlike {
        QByteArray text;
        int requestsLeft;
        QList<QByteArray> deliveries;
    };
    QList<HeldForAlike> m_heldForAlike;
    // Sends what is held for this request, right before its answer.
    void releaseHeldForAlike(const QByteArray &text);
    // CopyForNext: what the next request gets in place of its answer.
    QList<QByteArray> m_copyForNext;
    // The last two block answers that went out, the last last (EarlierBlock's source).
    QList<QByteArray> m_blocksSent;
    void BlockSent(const QList<QByteArray> &deliveries);
    // Faults drawn per block request.
    void drawBlockFault(const QList<QByteArray> &answer);
    int m_drawRate = 0;
    int m_drawAfterUnits = 0;
    Drawn m_drawKinds = Drawn::CopyOrStray;
    QRandomGenerator m_draws;
    int m_drawnCopies = 0;
    int m_drawnStrays = 0;
};
