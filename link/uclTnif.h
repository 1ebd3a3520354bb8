#pragma once

#include "core/DateValue.h"
#include "core/InPlaceFile.h"
#include "core/Messages.h"
#include "link/HeldFile.h"
#include "link/ProvenRead.h"
#include "link/QVComm.h"
#include "link/QvIrDA11.h"
#include "link/TickSource.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <array>
#include <chrono>
#include <functional>
#include <optional>

class UserPrompts;
class clsInstrument;

// What the commands that erase an instrument's logger take: only the clear's gate can make one, so a
// clear that skips the gate does not compile. The link's own tests are given theirs by test support.
class LoggerClearPass
{
    friend class ClearGate;
    friend struct LoggerClearPassForTests;
    LoggerClearPass() = default;

  public:
    LoggerClearPass(const LoggerClearPass &) = delete;
    LoggerClearPass &operator=(const LoggerClearPass &) = delete;
};
namespace FileSave
{
class WholeFile;
}

// Values of uclTnif::Status().
namespace LinkStatus
{
inline constexpr qint32 Idle = 0;          // not connected
inline constexpr qint32 ConnectedIdle = 2; // connected, nothing running
inline constexpr qint32 MultiFrame = 3;    // multi-frame read running
inline constexpr qint32 ReadWait = 4;      // read request waiting for its reply
inline constexpr qint32 WriteWait = 5;     // write request waiting for its reply
inline constexpr qint32 Done = 6;          // the last exchange is done
inline constexpr qint32 Failed = 7;
inline constexpr qint32 Cancelled = 8;
inline constexpr qint32 BlockWait = 9; // a memory block is being received
} // namespace LinkStatus

// Values of the link's connection state.
namespace LinkState
{
inline constexpr qint32 Off = 0;
inline constexpr qint32 Connecting = 2;
inline constexpr qint32 Connected = 3;
inline constexpr qint32 Reopen = 4;
} // namespace LinkState

// The link to the instrument: frames commands, parses replies, detects the instrument's arrival and
// departure, probes it, answers multi-frame replies, resends on bad replies and time-outs, and
// stores memory blocks into the image file. It owns the serial control (mscComm), the infrared
// control (QvIrDA1), the 100 ms protocol timer and the 1 s live-reading timer.
//
// Events are Qt signals raised synchronously (connect them directly): their handlers have run when
// the raising statement returns, and a handler may wait for further replies, which are received
// nested inside it.
//
// Reception is a pump: it takes what the port holds and processes whole frames. readyRead, the
// protocol tick and every wait run it, so no wait depends on readyRead reaching it.
//
// The operations (memory download, reads, writes, maintenance) live in files of their own
// (uclTnif_<Operation>.cpp); they send with DataSend or SendAndWait and wait with WaitWhile.
class uclTnif : public QObject
{
    Q_OBJECT
  public:
    // Protocol characters.
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;
    static constexpr char EOT = 0x04;
    static constexpr char ENQ = 0x05;
    static constexpr char ACK = 0x06;
    static constexpr char LF = 0x0A;
    static constexpr char CR = 0x0D;
    static constexpr char NAK = 0x15;
    static constexpr char ETB = 0x17;
    static constexpr char SUB = 0x1A;
    static constexpr char ESC = 0x1B;

    static constexpr int ProtocolTickMilliseconds = 100;
    static constexpr int ReadingTickMilliseconds = 1000;
    static constexpr int MinimumReplyLength = 15;
    static constexpr int ReadCommandSlots = 306;

    explicit uclTnif(QObject *parent = nullptr);
    ~uclTnif() override;

    // Replaces the protocol and live-reading timers (ownership taken; nullptr keeps the present one).
    // The protocol tick source is started, the reading one stopped, as at the control's start.
    void setTickSources(TickSource *protocol, TickSource *reading);
    TickSource &protocolTimer() { return *m_protocolTimer; }
    TickSource &readingTimer() { return *m_readingTimer; }

    // How the link signals a refused operation to the user (the beep of a failed memory dump); none
    // by default, the main window hands in its own.
    void setPrompts(UserPrompts *prompts) { m_prompts = prompts; }

    // The port controls, to read their state. Bytes go out through the link only (DataSend), past its
    // check of the logger's erase commands.
    const QVComm &mscComm() const { return m_mscComm; }
    const QvIrDA11 &QvIrDA1() const { return m_irda; }
    // Plugs another transport into a control (ownership taken): a pseudo-terminal, an in-memory line.
    void setSerialTransport(PortTransport *transport) { m_mscComm.setTransport(transport); }
    void setInfraredTransport(PortTransport *transport, bool available) { m_irda.setTransport(transport, available); }
    bool InfraredInUse() const;

    // ---- Frames -----------------------------------------------------------------------------------
    // STX "0001" text ETX, the two checksum digits, the terminator (EOT or ETB).
    static QByteArray BuildFrame(const QByteArray &text, char terminator);
    // Two upper-case hex digits: the two's complement of the byte sum of `bytes`.
    static QByteArray Checksum(const QByteArray &bytes);
    // The smallest of the three positions that is not 0; 0 when all are 0.
    static int FindFrameEnd(int first, int second, int third);
    // The log form of a frame: control characters as "[STX]", "[1F]" ...; CR and LF kept.
    static QByteArray RenderControlChars(const QByteArray &text);
    // Only the codes 32..127 remain.
    static QByteArray StripControlChars(const QByteArray &text);
    // The answer to a reply frame ended by ETB: characters 6-10 of lastFrame (6-12 when it holds
    // "IH" and longEcho is set), then ACK or NAK, framed and ended by ETB.
    static QByteArray ContinuationFrame(const QByteArray &lastFrame, char ackOrNak, bool longEcho);
    // The command text of a request frame ("IN,R,"); empty for anything else.
    static QByteArray RequestText(const QByteArray &frame);
    // The bytes of the last reception, which are zeroed by the call.
    QByteArray TakeReceivedBytes();

    // ---- Serial log -------------------------------------------------------------------------------
    // Appends one line "hh:nn:ss text" to SerialLog.log in the work folder; a text of several lines
    // gives several lines, only the first with the time. A log that cannot be written is skipped.
    void WriteSerialLog(const QString &text);
    void AddLog(const QString &text) { WriteSerialLog(text); }
    // A line that shows the time in its text as well: the line's leading time is that same reading.
    void WriteSerialLog(const QString &text, const DateValue &at);
    // Message messageId with one reading of the clock as its first argument, the rest after it.
    template <typename... Args> void LogWithDate(int messageId, const Args &...rest)
    {
        const DateValue at = Now();
        WriteSerialLog(modMain::LoadMessage(messageId, at, rest...), at);
    }
    // The wall clock of the serial log's lines (tests put in a clock of their own).
    std::function<DateValue()> Now = [] { return DateValue::now(); };
    // A clock that only goes forward, in milliseconds, for waits on the instrument bounded by time (tests
    // put in one that follows their ticks).
    std::function<qint64()> MonotonicMs = [] {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    };
    static QString SerialLogPath();

    // ---- Properties -------------------------------------------------------------------------------
    qint32 Status() const { return m_status; }
    void setStatus(qint32 value) { m_status = value; }
    // Reply time-out in seconds, held as ticks; false (old value kept) when value x 10 does not fit.
    qint16 Timeout() const;
    bool setTimeout(qint16 seconds);
    qint16 Retry() const { return m_retry; }
    void setRetry(qint16 value) { m_retry = value; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool value) { m_cancel = value; }
    bool BinaryRetry() const { return m_binaryRetry; }
    void setBinaryRetry(bool value) { m_binaryRetry = value; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    bool SerialComm() const { return m_serialComm; }
    void setSerialComm(bool value) { m_serialComm = value; }
    // The device path of the port in use; the setter always sets the serial control's.
    QString CommPort();
    void setCommPort(const QString &devicePath);
    bool PortOpen();
    // True from the moment the serial port went away, or was found closed by LookForPortUntilOpen, until
    // it is opened again.
    bool PortLostState() const { return m_portLost; }
    // An error of the serial control (port missing or in use) leaves the port as it was; read
    // PortOpen() back to know, and PortOpenFailure() why.
    void setPortOpen(bool open);
    QString PortOpenFailure() { return PortControlInUse().OpenFailure(); }
    // A serial port that did not open (another program holds it, it is not there yet) is looked for as
    // one that went away is: LookForPort once per probe period until it is open.
    void LookForPortUntilOpen();
    bool DTREnable();
    void setDTREnable(bool on);
    bool RTSEnable();
    void setRTSEnable(bool on);
    qint16 Handshaking();
    void setHandshaking(qint16 mode);
    QString Settings();
    void setSettings(const QString &lineSettings);
    // Elements 0..4; any other index is an error (ok false, nothing stored).
    qint32 FactCal(int index, bool *ok = nullptr) const;
    bool setFactCal(int index, qint32 value);
    void setSystemBlock(qint32) {}
    bool Connected() const { return m_linkState == LinkState::Connected; }
    // The data of the last "RC,R" reply: the instrument's connection text.
    QString ConnectReplyText() const { return m_connectReplyText; }
    // Bytes came from the port since the last frame was sent.
    bool ReplyReceived() const { return m_replyReceived; }
    // The line may carry an answer to an earlier request (a request timed out or was sent again, or
    // bytes came that no request waited for): the next request waits for the line to go quiet.
    bool LineOutOfStep() const { return m_outOfStep; }
    // The last request was not sent: the line it waited on never went quiet within its bound.
    bool LineNeverWentQuiet() const { return m_neverQuiet; }
    // Protocol ticks of silence after which the line counts as quiet: the instrument's reply time
    // and two blocks' time on the line at its speed.
    qint32 QuietTicks();
    void setConnected(bool) {}
    bool TimerEnabled() const;
    void setTimerEnabled(bool on);
    // The record the read or write running fills (none between exchanges).
    clsInstrument *Instrument() const { return m_instrument; }
    QString BinDumpPath() const { return m_binDumpPath; }
    void setBinDumpPath(const QString &path);
    // Whether the live-reading timer runs. Switching it off waits for a reading in flight.
    bool RunDensty() const;
    void setRunDensty(bool on);

    // The container's stored properties: Enabled, CommPort, DTREnable, RTSEnable, Settings.
    void ReadProperties(const QVariantMap &bag);
    QVariantMap WriteProperties();

    // TickCounter := 0, Status := 2.
    void DisConnect();

    // ---- Reception and timers ---------------------------------------------------------------------
    void OnSerialEvent(int code);
    void OnInfraredEvent(int code);
    void ProtocolTick();
    void PollReading();
    // Takes what the port in use holds and processes whole frames.
    void PumpReception();
    // One reply frame, STX to terminator: true when good. CR in the frame become ",".
    bool ParseReply(QByteArray &frame);
    static bool IsValueOrStars(const QString &text);

    // ---- Waits, for the operations -----------------------------------------------------------------
    // Processes events, pumping reception, while the condition holds. Never sleeps and never costs a
    // timer period: it returns as soon as an event has changed the condition.
    void WaitWhile(const std::function<bool()> &condition);
    // Status := waitStatus, sends BuildFrame(commandText, EOT) with InitFlag true, waits while the
    // status stays; returns the status it ended with (6 is success).
    qint32 SendAndWait(const QByteArray &commandText, qint32 waitStatus);
    // TickCounter := 0, then waits until the protocol timer has counted `ticks` ticks.
    void WaitTicks(qint32 ticks);
    // Gets ready for the 512 bytes of memory block `block`: offset, count, the infrared control's
    // binary length.
    void PrepareBlock(qint32 block);

    // ---- Dump-list page ---------------------------------------------------------------------------
    // Prints the collected page into the open dump list file (if any) and reports it by DumpProgress.
    void PrintDumpPage();
    static QString FormatDumpLine(const QString &hexLine);

    // The read commands in slot order; empty slots are skipped by the reads.
    static const std::array<QByteArray, ReadCommandSlots> &ReadCommandTable();

    // ---- Memory image download (uclTnif_Dump.cpp) -------------------------------------------------
    // Blocks sb..eb (at least sb) into the image file; blocks 0..1023 or a missing file start from a
    // blank image. True when every block arrived and nothing was cancelled.
    bool GetBinDump(const QString &FilePath, qint16 sb, qint16 eb);
    // A blank image, then only the used parts of every memory area. False when any block failed.
    bool GetFastBinDump(const QString &FilePath);
    // Blocks sb..eb into BinDumpPath; with recsize > 0 it stops after three blocks in a row that hold
    // an empty record of that size.
    bool GetBinDump2(qint16 sb, qint16 eb, qint16 recsize);
    // Used-record test of the block at address of the image the read running holds in memory (ReadImage):
    // 2 a used record, 1 an empty one, 3 both.
    qint16 inRecord(qint32 address, qint16 recsize, bool stopAtEmpty);
    // The image the last read of blocks (GetBinDump, GetFastBinDump, a read of a list of blocks) brought,
    // held in memory as it came: each block it read at its image offset, erased elsewhere (a download's
    // blocks outside its range included). The image file is written with the same bytes, but another program
    // may write that file meanwhile: what a read brought is had here, never read back from the file.
    const QByteArray &ReadImage() const { return m_readImage; }
    // True when the last memory download could not blank the image file or write a block into it: the read
    // went on in memory (ReadImage) and wrote no more into the file, which may hold anything, an earlier
    // download of another instrument too, and must not be decoded.
    bool ImageWriteFailed() const { return m_imageWriteFailed; }
    // Why, when ImageWriteFailed: the system's reason, or the save's refusal (a link another account made).
    QString ImageWriteReason() const { return m_imageWriteReason; }
    // Hands the image to a log collection's ReadBinaryLog (an empty function is passed over).
    bool ReadBinDump(const QString &FilePath, const std::function<bool(const QString &)> &ReadBinaryLog);

    // ---- The memory read again (uclTnif_DumpAgain.cpp) ----------------------------------------------
    // The blocks the last memory download (GetBinDump, GetFastBinDump) asked, each once, in the order it
    // first asked them: what a read again of that download reads.
    QList<qint16> BlocksAsked() const { return m_blocksAsked; }
    // The block requests of the last read of blocks (a download's, a read of a list of blocks) in the
    // order they went out, each block asked again included: whether two reads were made in opposite orders.
    QList<qint16> RequestsOfRead() const { return m_read.requests; }
    // The last read of blocks as the proof weighs it: its image, its requests, what each brought as it came, the
    // two block answers the line carried before it (this link's, whatever operation asked them) and the
    // lapses counted as each request went out and now.
    ProvenRead::Read ReadOfBlocks() const;
    // Reads `blocks` in the order given into the image file at FilePath, which keeps the bytes of every
    // other block, and into ReadImage (those blocks alone, erased elsewhere), each block with the in-step
    // checks of a download's (asked again when not had in step; BinaryRetry and Cancel after it as after a
    // download's block time-out). True when every block came and nothing was cancelled. BlocksAsked() stays
    // the download's.
    bool GetBlockList(const QString &FilePath, const QList<qint16> &blocks);
    // The same read held in ReadImage only: nothing is written, and the image file plays no part in it.
    bool ReadBlockListHeld(const QList<qint16> &blocks);
    enum class ReadBack {
        Agrees,  // every block read is the image's, byte for byte
        Differs, // a block read is not the image's (`differing` names them)
        NotRead  // a block did not come, or the read was cancelled
    };
    // The same read, held in memory and compared with `image` (a whole memory image): nothing is written.
    ReadBack CompareBlockList(const QByteArray &image, const QList<qint16> &blocks,
                              QList<qint16> *differing = nullptr);

    // ---- Reading the instrument (uclTnif_Read.cpp) -------------------------------------------------
    bool GetInstrument(clsInstrument *iObj);
    bool GetLatestHistory(clsInstrument *iObj);
    bool GetInstPart(const QByteArray &strCmd, clsInstrument *iObj);
    bool GetRomNo(clsInstrument *iObj);
    bool GetGasInfo(clsInstrument *iObj);
    bool GetAutoCalDensty(clsInstrument *iObj);

    // ---- Writing settings and the clock (uclTnif_Write.cpp) ----------------------------------------
    // Writes the settings whose change flags are raised and commits them; true when something was
    // written and nothing failed. A value that does not fit its field refuses the whole upload.
    bool SetInstrument(clsInstrument *iObj);
    bool SetDateTime(const DateValue &vData);

    // ---- Maintenance commands (uclTnif_Maintenance.cpp) --------------------------------------------
    // Erases the logger and polls until the instrument reports it done; Cancel ends the polling.
    bool BodyDataClear(const LoggerClearPass &pass);
    bool PowerDataClear(const LoggerClearPass &pass);
    // How the last erase's waiting ended: its end seen, no answer (to the command or a check), the user's
    // Cancel, or given up while the instrument still answered that it was running.
    enum class EraseEnd { Confirmed, Unanswered, Cancelled, StillRunning };
    EraseEnd LastEraseEnd() const { return m_eraseEnd; }
    bool DefaultInstrument();
    // Switches the instrument off and resets the link; true when the instrument acknowledged.
    bool BodyPowerOff();
    bool ZeroCal(const QString &GasFlag);
    bool ZeroStatus(qint16 Index) const;
    bool SpanCal(const QString &GasFlag);
    bool SpanStatus(qint16 Index) const;
    bool SetPump(bool Values);

    // ---- Dump list (uclTnif_DumpList.cpp) ----------------------------------------------------------
    bool GetRomDump2(const QString &FileNames);

    // ---- State, read-only for callers and tests ---------------------------------------------------
    qint32 linkState() const { return m_linkState; }
    QByteArray lastFrame() const { return m_lastFrame; }
    QByteArray receiveBuffer() const { return m_receiveBuffer; }
    QByteArray lastInfraredReply() const { return m_lastInfraredReply; }
    qint16 retryCounter() const { return m_retryCounter; }
    qint16 replyCountdown() const { return m_replyCountdown; }
    qint32 tickCounter() const { return m_tickCounter; }
    qint32 blockOffset() const { return m_blockOffset; }
    qint32 blockBytes() const { return m_blockBytes; }
    qint32 blockSize() const { return m_blockSize; }
    bool operationCompleted() const { return m_operationCompleted; }
    QString zeroResult() const { return m_zeroResult; }
    QString spanResult() const { return m_spanResult; }

  signals:
    // An instrument answered the connection request ("RC,R"); the automatic mode may run inside it.
    void InstrumentConnected();
    // The live readings of the five gases ("DN,R"), while RunDensty is on.
    void GasReadings(float &gas0, float &gas1, float &gas2, float &gas3, float &gas4);
    void ConnectRetry(qint16 &RetryCount);
    void InstMessage(const QString &MessageString);
    void InterMessage(const QString &MessageString);
    void AlarmMessage(const QString &MessageString);
    // A memory dump's progress ("Get FLASH Image 0003"), for the progress window.
    void DumpProgress(const QString &text);
    // The instrument went away (its lines dropped or it stopped answering the probe).
    void InstrumentDisconnected();
    void IrDAError(qint16 ErrorNumber);
    // The serial port went away (raised once, after the port was closed and a waiting operation
    // failed); then LookForPort is raised once per probe period until the port is open again.
    void PortLost();
    void LookForPort();
    void StsTransmit();
    void StsIdle();
    // The serial log could not be written (raised once; again only after a line was written).
    void SerialLogFailed(const QString &path);
    // A stored property changed (Enabled, DTREnable, RTSEnable, Handshaking, Settings, BinDumpPath).
    void PropertyChanged(const QString &name);

  private:
    friend struct LinkAccessForTests;
    // The infrared control when SerialComm is off and infrared is available, else the serial one.
    PortControl &PortControlInUse();
    void setInstrument(clsInstrument *record) { m_instrument = record; }
    // Writes whole frames to the port in use. False when the serial control refuses them (Status 7, no
    // log line, LastFrame unchanged), for anything that is not whole frames (part of a frame would join
    // the next send into a frame nobody checked), and for a logger erase or its poll sent outside the
    // clear's gate (Status 7, both said in the serial log).
    bool DataSend(const QByteArray &Datas, bool InitFlag);

    // Reception (uclTnif_Reception.cpp).
    void ReceiveSerialData();
    void ReceiveInfraredData();
    void StoreBlockPiece(const QByteArray &bytes);
    void CutFrames(bool infrared);
    void HandleFrame(QByteArray frame, bool infrared);
    // Keeping every answer with its request (uclTnif_InStep.cpp).
    bool AwaitingReply() const;
    bool AnswersRequest(const QByteArray &frame) const;
    // `frame` echoes the command of the request text `request` (and the station a station read asked).
    static bool Answers(const QByteArray &frame, const QByteArray &request);
    // An instrument answers in order: a text request whose exchange ended without its answer (after its
    // time-out and resend, later than the wait for an owed answer) still owes it, and the next frame that
    // answers a request of that text is that one's, whichever request waits now. The request text whose debt
    // `frame` pays (empty: none).
    QByteArray PaysAnswerOwedLate(const QByteArray &frame);
    // The wait for an owed answer is over without it: what the text exchange still owes is owed late.
    void NoteAnswersOwedLate();
    // A reply counts only whole: from its STX to its ETX only what a reply's text holds (no control character
    // but its field breaks and the acknowledgement character at its place), then two checksum characters and
    // the terminator. An answer that came in pieces with other bytes between them (a block's, noise) is not.
    static bool WholeReply(const QByteArray &frame);
    void DiscardFrame(const QString &why);
    // The line may carry an answer in another's place: the next request waits for the quiet, and a lapse is
    // counted, which the read of blocks running compares with its own marks.
    void MarkOutOfStep();
    // Before a request goes out: takes what the port holds and, when the line is out of step, lets
    // it go quiet (for `quietTicks` of silence; QuietTicks() when 0), after a text request not before a reply
    // time-out has passed since it last went out. False when it did not within its bound (Status 7).
    bool BeginRequest(qint32 quietTicks = 0);
    // Counts a frame sent (a new request starts the count afresh) for the answers still owed.
    void CountFrameSent(bool newRequest);
    // Sends a frame again (a resend after a time-out or a bad frame): the first one may still be answered.
    void SendAgain(const QByteArray &frame);
    // A frame was sent again and fewer frames came than were sent.
    bool AnswerOwed() const;
    // Waits until the owed answer came, OwedAnswerTicks after the last send passed, or Cancel.
    void WaitForOwedAnswer();
    // How long after its last send an owed answer is waited for: the reply time-out, or the slowest answer
    // this instrument gave on this connection and a quiet time more, whichever is longer.
    qint32 OwedAnswerTicks();
    // An answer to the request waiting: how long after the request's first send it came, for OwedAnswerTicks.
    void NoteAnswerTime();
    // Waits until nothing has come for `quietTicks` (QuietTicks() when 0), and `notBeforeTicks` have passed;
    // false when bytes kept coming for `limitTicks`.
    bool WaitForQuiet(qint32 limitTicks, qint32 quietTicks = 0, qint32 notBeforeTicks = 0);
    // Protocol ticks until a reply time-out has passed since the last frame went out, when the last request was a
    // text request (0 after a block request or a connect probe): until then a text request may still be answered.
    qint32 TicksTextMayBeAnswered() const;
    // Protocol ticks of silence after which what a block's lapse left on the line (a copy's owed answer, the
    // rest of a stray byte's shift) has come: the slowest block of this connection and two ticks more.
    qint32 BlockQuietTicks();
    // Waits BlockQuietTicks of silence after a block: false when more bytes come than the count heard with
    // the block. A line seen quiet is in step again, so the next request goes out without a wait.
    bool StaysQuietAfterBlock(qint64 heardWithTheBlock);
    // What a copy's own answer needs to show behind it: the slowest block of this connection, from its request
    // to its last byte, and two steps of the protocol clock (BlockQuietTicks on a clock of whole ticks; a
    // block's time and two milliseconds on the program's).
    qint64 BriefQuietMs();
    // Waits BriefQuietMs of silence after a block, on the protocol clock's milliseconds: false when more bytes
    // come than the count heard with the block.
    bool StaysQuietBriefly(qint64 heardWithTheBlock);
    // Waits until nothing has come for `quietMs` of the protocol clock; false when bytes kept coming for
    // `limitMs`.
    bool WaitForQuietMs(qint64 limitMs, qint64 quietMs);
    // The block's bytes are those of the answer right before it in the read: a copy of that answer may have
    // filled its wait.
    bool RepeatsAnswerBefore(qint16 block) const;
    void BlankBlock(qint16 block);
    bool EraseAllowed(const QByteArray &frame) const;
    // Whole frames only, one after another, each from its STX to its EOT or ETB.
    static bool WholeFrames(const QByteArray &bytes);
    void HandleBadFrame();
    void HandleLinesChanged();
    void HandleSerialLineError(int code);
    void HandlePortLost();
    bool NeverResent(const QByteArray &frame) const;
    void ScheduleDeferredPump();

    // Timer (uclTnif_Timer.cpp).
    void TickConnecting();
    void TickConnected();
    void TickKeepAlive();
    void TickPortLost();
    void TickOff();

    // Reply parser (uclTnif_Parse.cpp).
    struct Reply;
    using ReplyHandler = std::function<bool(uclTnif &, const Reply &)>;
    static const QHash<QByteArray, ReplyHandler> &ReplyHandlers();
    void CollectDumpLines(const Reply &reply);

    // The record a read or a write fills, the link's only while that operation runs: the record
    // served before is put back however it ends, so no reply that comes later reaches it.
    class RecordLoan
    {
      public:
        RecordLoan(uclTnif &link, clsInstrument *record) : m_link(link), m_previous(link.m_instrument)
        {
            link.m_instrument = record;
        }
        ~RecordLoan() { m_link.m_instrument = m_previous; }
        RecordLoan(const RecordLoan &) = delete;
        RecordLoan &operator=(const RecordLoan &) = delete;

      private:
        uclTnif &m_link;
        clsInstrument *m_previous;
    };

    // Operations (uclTnif_Dump.cpp, uclTnif_Read.cpp, uclTnif_Write.cpp, uclTnif_Maintenance.cpp).
    bool ReadDumpBlock(qint16 block);
    // The blocks asked by a download, and the read again of a list of them (uclTnif_DumpAgain.cpp).
    void NoteBlockAsked(qint16 block);
    bool ReadListedBlocks(const QList<qint16> &blocks);
    // A read of blocks starts with nothing of it held: ReadImage erased.
    void BlankReadImage();
    // A piece of a block the read brought, at its image offset, into ReadImage; false past the image.
    bool HoldReadBytes(qint64 offset, const QByteArray &bytes);
    enum class BlockOutcome { Stored, Ended, OutOfStep };
    BlockOutcome RequestBlock(qint16 block);
    void DropBlockInFlight();
    // A block had in step settles the read: a lapse found since the block taken before it makes that one a
    // suspect, asked again with its neighbours in the read's order (RetakeAfterLapse).
    BlockOutcome SettleBlock(qint16 block);
    // A copy may sit in a block taken before a lapse was found: `pass`, blocks of the read in its order, is
    // asked again in step, whole, until no lapse is found during it. With one block, a lapse during it makes
    // `takenSince` (-1: none), taken in step after it, a suspect too.
    BlockOutcome RetakeAfterLapse(QList<qint16> pass, qint16 takenSince = -1);
    // A block asked again after a lapse, with the checks every block has.
    BlockOutcome RequestBlockInStep(qint16 block);
    // On a read during which the line was found out of step, the last block stays a block only when the
    // line stays quiet after it: a copy may have filled its wait, its own answer still to come. Bytes then
    // take it again, in step. False when that failed.
    bool EndReadInStep();
    // A read of blocks starts: none taken, nothing asked, no lapse found.
    void BeginReadOfBlocks();
    void Carried(qint16 block, const QByteArray &answer);
    // The line was found out of step since the block taken last / since the read's first request.
    bool LapseSinceTaken() const { return m_lapses != m_read.lapsesWhenTaken; }
    bool LapseInRead() const { return m_read.lapsesWhenAsked && m_lapses != *m_read.lapsesWhenAsked; }
    // A block never had in step: the read fails as after a block time-out and is repeated once.
    void FailOutOfStep();
    bool EndDumpRange(bool ok);
    // The image file could not be blanked or written: logged once per download; the read goes on in memory.
    void ImageNotWritten(const QString &path, const QString &why);
    // Whether the read may still write the image file: not after it failed once in this download.
    bool WritesImage() const { return !m_readingBack && !m_imageWriteFailed; }
    // A piece of a block arrived: written into the file (or not), held in memory (or not, outside a read of
    // blocks). The block counts when it is held or written.
    void BlockStored(bool written, bool held);
    // Blanks the image, or opens the one there for a download of some blocks, kept open for the blocks.
    bool OpenImage(const QString &path, bool blank);
    // Ends a download's writes into the image: its sync and close are checked like every write.
    bool CloseImage();
    // Whether the image at `path` (BinDumpPath, or the infrared control's image path) is open for the
    // blocks; a block that arrives with none open (a single block read outside a download) opens the
    // file there as it is, by the same rules.
    bool ImageReady(const QString &path);
    bool Exchange(const QByteArray &commandText, qint32 waitStatus);
    bool ReadExchange(const QByteArray &command, bool latestHistory);
    bool ReadTableSlots(clsInstrument &record, int lastSlot);
    void SendWriteAndWait(bool &WriteContinue, const QString &text, bool &AnyWritten);
    bool ClearWithPolling(const QByteArray &start, const QByteArray &poll, int startMessage);
    bool AwaitErase(const QByteArray &poll);
    bool PollUntilDone(const QByteArray &poll, qint32 waitStatus, int maxPolls,
                       const std::function<void()> &pause, const std::function<bool()> &done);

    QVComm m_mscComm;
    QvIrDA11 m_irda;
    UserPrompts *m_prompts = nullptr;
    QPointer<TickSource> m_protocolTimer;
    QPointer<TickSource> m_readingTimer;

    // Public state.
    qint32 m_status = LinkStatus::Idle;
    qint16 m_timeoutTicks = 0;
    qint16 m_retry = 0;
    bool m_cancel = false;
    bool m_binaryRetry = false;
    bool m_enabled = true;
    bool m_serialComm = false;
    std::array<qint32, 5> m_factCal{};
    clsInstrument *m_instrument = nullptr;
    QString m_binDumpPath;

    // Private state.
    qint32 m_linkState = LinkState::Off;
    QByteArray m_lastFrame;
    QByteArray m_receiveBuffer;
    QByteArray m_receivedBytes;
    QByteArray m_lastInfraredReply;
    qint16 m_retryCounter = 0;
    qint16 m_replyCountdown = 0;
    qint32 m_tickCounter = 0;
    // Ticks until given-up probes start over on a serial line that cannot report its modem lines (0:
    // none due); the alarm of a given-up probing is raised once until the link connects or the lines move.
    qint32 m_probeAgainTicks = 0;
    bool m_probingAgain = false;
    // Ticks of the keep-alive countdown, started anew by each exchange.
    static constexpr qint16 KeepAliveTicks = 5;
    qint16 m_keepAliveCountdown = KeepAliveTicks;
    qint32 m_blockOffset = 0;
    qint32 m_blockSize = 512;
    qint32 m_blockBytes = 0;
    bool m_operationCompleted = false;
    EraseEnd m_eraseEnd = EraseEnd::Confirmed;
    // A good last frame of a reply arrived since the last frame was sent.
    bool m_answerReceived = false;
    bool m_replyReceived = false;
    QString m_connectReplyText;
    QString m_zeroResult;
    QString m_spanResult;
    bool m_pumpScheduled = false;
    // The command text of the last request sent ("IN,R,"): the one a reply must answer.
    QByteArray m_lastRequest;
    // Answers owed late on this connection, by request text (PaysAnswerOwedLate), with the protocol ticks each
    // is still waited for.
    QHash<QByteArray, qint32> m_answersOwedLate;
    bool m_outOfStep = false;
    bool m_neverQuiet = false;
    // Frames sent since the request went out (itself, its resends, continuations), frames cut from the
    // line since then, whether one was a resend, and protocol ticks since the last frame went out.
    qint32 m_framesSent = 0;
    qint32 m_framesHeard = 0;
    bool m_resentRequest = false;
    qint32 m_ticksSinceSend = 0;
    // Protocol ticks since the request went out first (its resends do not count), and the longest of
    // them after which a request was answered on this connection.
    qint32 m_ticksSinceRequest = 0;
    qint32 m_slowestAnswerTicks = 0;
    // The most protocol ticks a block took from its request to its last byte on this connection, the same on
    // the protocol clock's milliseconds, and when the block waited for was asked.
    qint32 m_slowestBlockTicks = 0;
    qint64 m_slowestBlockMs = 0;
    qint64 m_blockAskedAtMs = 0;
    // Bytes heard from the port, whatever became of them: the quiet waits watch it.
    qint64 m_bytesHeard = 0;
    // Times the line was found out of step (a lapse) since the link was made.
    quint64 m_lapses = 0;
    // The read of blocks running, written by the read alone and begun afresh by BeginReadOfBlocks: the block it
    // took last (-1: none yet), the lapses counted when it last settled a block (a lapse since makes
    // RetakeAfterLapse ask the block taken last again) and when its first request went out (none: not yet; a
    // lapse since makes EndReadInStep wait for the quiet after the last block), its block requests as they
    // went out, its blocks in the order it first asked them (its order, which its retakes keep), and whether
    // its first block waits to be asked again (a lapse found at its second block), the bytes its last block
    // request brought (a copy of them may fill the next request's wait) and whether they repeated the answer
    // before them (a run of blocks alike, such as erased ones).
    struct BlockRead {
        qint16 takenLast = -1;
        quint64 lapsesWhenTaken = 0;
        std::optional<quint64> lapsesWhenAsked;
        QList<qint16> requests;
        QList<qint16> order;
        bool firstSuspect = false;
        QByteArray lastAnswer;
        bool inEqualRun = false;
        // What each request brought (empty: nothing came), the lapses counted as each went out, and the block
        // answers the line carried before the read's first request.
        QList<QByteArray> answers;
        QList<quint64> lapsesAsked;
        QList<QByteArray> carriedBefore;
        QList<qint16> carriedBlocksBefore;
    };
    BlockRead m_read;
    // The last two block answers the line carried on this port, the last last: a stale buffer or a packet sent
    // again may bring either into a later block's wait, whatever came between.
    QList<QByteArray> m_carried;
    // The blocks those two answers came for: what the instrument sent for them is those blocks' bytes.
    QList<qint16> m_carriedBlocks;
    // Set only while a clear that passed the gate runs: the erase commands go out then only.
    bool m_clearPassInUse = false;
    bool m_imageWriteFailed = false;
    // The serial port went away and has not been opened again.
    bool m_portLost = false;
    // Held open while a memory download runs.
    HeldFile m_serialLogFile{QIODevice::WriteOnly | QIODevice::Append};
    bool m_serialLogFailing = false;
    // The image a memory download writes, made by a save and open while the download runs; the infrared
    // control stores its blocks into it too.
    FileSave::InPlaceFile m_image;
    QString m_imageWriteReason;
    // The blocks the last memory download asked, in the order first asked.
    QList<qint16> m_blocksAsked;
    // While a read again is compared with an image: its blocks land only in ReadImage (no file is written,
    // no block is erased in one).
    bool m_readingBack = false;
    QByteArray m_readImage;

    // Dump-list page (uclTnif_DumpPage.cpp); the listing being written, only while GetRomDump2 runs.
    std::array<QString, 16> m_dumpPageLines;
    std::array<qint32, 16> m_dumpPageAddresses{};
    qint16 m_dumpPageIndex = 0;
    FileSave::WholeFile *m_dumpList = nullptr;
};
