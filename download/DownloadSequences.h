#pragma once

#include "core/DateValue.h"
#include "core/Messages.h"
#include "core/clsInstrument.h"
#include "download/ClearGate.h"
#include "download/SequenceScope.h"
#include "download/StoreWait.h"
#include "download/UnstoredDownloads.h"
#include "widgets/InfoLogColour.h"
#include "link/ProvenRead.h"
#include "records/ImageFile.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DownloadHost;
class clsLogRecord;
class clsLogRecords;
class uclTnif;

// The main window's sequences: the information log's sequence frame (the running mark, the lines of
// both logs), the instrument information download, the log data download with its imports, the
// Download page's commands and the automatic mode. The main window owns one and starts its commands;
// the link's event handlers start the automatic mode through it. What the sequences do shows through
// the window (DownloadHost), which decides what its widgets show.
//
// Only one sequence runs at a time: every way in (the Download page's buttons, the local image import,
// the automatic mode) is refused while another runs, and the window cannot be closed under one.
class DownloadSequences : public QObject
{
    Q_OBJECT
  public:
    DownloadSequences(DownloadHost &host, QObject *parent = nullptr);
    ~DownloadSequences() override;

    // ---- Sequence frame (SequenceFrame.cpp) --------------------------------------------------------
    // The end of a cancelled All Download.
    void EndDownloadSequence();
    // True while a sequence runs; the Option page refuses its link commands meanwhile.
    bool Running() const { return m_running; }

    // ---- Instrument information (InstrumentInfoDownload.cpp) ---------------------------------------
    // Reads identity, settings, clock and latest calibration into ConnectedInstrument and stores the
    // latest calibration. True only when the instrument read succeeded.
    bool DownloadInstrumentInfo();
    // After a read: a locked sensor switched on again, and the window told.
    void RefreshInstrumentViews();
    // The A/D values into the information log, in factory mode only (which nothing switches on).
    void ShowAnalogValues();
    bool FactoryMode = false;

    // ---- Log data (LogDataDownload.cpp) ------------------------------------------------------------
    // Reads the logger memory (repeated once after a block time-out), reads it again the other way round to
    // prove it, and stores the snap shots and power events of the image proven, as held in memory from the
    // reads; the image file is written with it. True when the download and the storing both succeeded.
    // `clearFollows`: the automatic mode's clear comes right after, so its pause comes before the proof, whose
    // read is then the clear's check.
    bool DownloadLogData(bool clearFollows = false);
    // Decode `image` and store what is new. True when every record was read and stored.
    // A download's image is decoded only when proven (Decode). One the download could not write, one read while
    // two instruments answered, one no read made the other way round agreed with (Unproven), one whose reads
    // agreed but a block of which brought other bytes asked alone (Contradicted), one whose read was cancelled or
    // that was not read again whole (NotReadAgain) is not: the import fails at once.
    enum class ImageUse { Decode, OwnerUnknown, Cancelled, Unproven, Contradicted, PassFailed, NotReadAgain };
    bool ImportSnapShots(const ImageSource &image, ImageUse use = ImageUse::Decode);
    bool ImportPowerEvents(const ImageSource &image, ImageUse use = ImageUse::Decode);
    // The two imports of the image file as it stands (a debug command; a download never reads the file).
    void cmdInportDat_Click();

    // ---- Download page commands (DownloadCommands.cpp) ---------------------------------------------
    // The command of the Download page's button `index` (0 All Download ... 5 Get and Save).
    void cmdDown_Click(int index);

    // ---- Automatic mode (AutomaticMode.cpp) --------------------------------------------------------
    // Information, log data, the optional logger clear, power off and the result line; ends the
    // program through EndProgram after a run in which everything succeeded, when asked to.
    void RunAutomaticMode();
    // How the automatic mode ends the program: at once, without the close question or the settings
    // save. The default leaves the event loop with code 0.
    std::function<void()> EndProgram;
    // Upper bound of one automatic-mode pause, whatever the main timer does.
    int PauseLimitMs = 5000;

    // ---- The store (StoreWait) ---------------------------------------------------------------------
    // How long one sequence waits in all for a store another program holds before it counts every log
    // left to store not stored; the window answers meanwhile.
    int StoreWaitLimitMs = 5000;
    // A test's seam: runs before every try at the store, once the wait has let it go ahead.
    void setBeforeStoreTry(std::function<void()> hook) { m_storeWait.BeforeTry = std::move(hook); }

    // ---- Connection (called by the link's event handlers) ------------------------------------------
    // A new or lost connection: the identity read on the old one no longer names the instrument.
    void ConnectionChanged()
    {
        m_readSerialNo.reset();
        m_settingsReadOf.reset();
        m_twoAnsweredTheRead = false;
        m_writtenSerialNoUnconfirmed = false;
        ++m_connection;
    }

    // ---- The Option page's Update (UpdateIdentityChecks.cpp) ---------------------------------------
    // Whether the instrument connected was read since it connected: Update writes only to it, the clear's
    // gate lets only it be cleared, and the download commands are all offered after a read only then.
    bool InstrumentReadOnThisConnection() const { return m_readSerialNo.has_value(); }
    // Whether the connected record's settings were read from that instrument (Instrument Information) on
    // this connection: false, said in red, when another instrument's identity was taken right before a
    // memory read and its settings were not read since, so the record holds those of the first.
    bool SettingsReadOnThisConnection();
    // Update is about to send the record's settings, with the serial number `newSerialNo` when it is among
    // them. The instrument is asked its serial number first: one that does not answer as the one read on
    // this connection is sent nothing (false, said in red). Before a new number is sent, the old number's
    // marks of downloads not stored go under it too, so a write cut off anywhere leaves either warned of.
    bool InstrumentToBeWritten(const std::optional<QString> &newSerialNo);
    // The write of a new serial number ended (`acknowledged` when the instrument acknowledged it). No mark
    // ends: the old number's stay beside the new one's. The instrument is asked again only to know what it
    // answers to now: the new number becomes the one read on this connection; no answer or a third number
    // forgets the read (said in red), so nothing is updated or cleared before the next read; the old number
    // answered puts it back on the pages (said in red). True only when the instrument answers the new one.
    bool SerialNoWritten(const QString &written, bool acknowledged);

    // ---- The program's end (ProgramEnd.cpp) --------------------------------------------------------
    // Whether a mark of a download not stored is held only in memory (no record could take it yet).
    bool HoldsMarksOnlyInMemory() const { return m_unstored.AnyKeptOnlyInMemory(); }
    // The records tried once more for those marks (each lock may take two seconds): the serial numbers
    // still held only in memory, which nothing will remember after the program ends.
    QStringList MarksOnlyInMemory();
    // The user's answer whether to end with those marks, into the serial log.
    void EndAnsweredWithMarksInMemory(const QStringList &serialNos, bool ends);
    // A test's seam: one pause of the wait for a record's lock.
    void setPauseForLock(std::function<void(int)> pause) { m_unstored.PauseForLock = std::move(pause); }

  private:
    uclTnif &Link();
    void Info(int messageId, const QColor &colour);
    template <typename... Args> void SerialLine(int messageId, const Args &...args)
    {
        WriteSerial(modMain::LoadMessage(messageId, args...));
    }
    // A line whose message takes the present time first: the line's leading time is the same reading.
    void DatedLine(int messageId, const QStringList &rest = {});
    void WriteSerial(const QString &text);
    // The progress window with the download's caption.
    void OpenProgressWindow();
    // The running mark of one sequence; check Entered() before going on.
    SequenceScope BeginSequence();
    // The instrument switched off; true when it answered the command.
    bool SwitchOff();

    // Log data steps.
    struct ImportTexts;
    bool DownloadImage();
    // The blocks of a read again, in the order given, held in memory only.
    bool ReadBlocksAgain(const QList<qint16> &blocks);
    // A read of the memory, made once more when a block timed out. A failure is said on the page: a line
    // that never went quiet, and with `downloadFails` the download's failure.
    bool RepeatedAfterTimeOut(const std::function<bool()> &read, bool downloadFails);
    // Whether the last read RepeatedAfterTimeOut made was its second go: the first met a lapse.
    bool m_readRemade = false;
    // The identity the instrument answers right before its memory is read (nothing, said in red, when it
    // could not be read): the download's mark and its logs go under it, never under the Set page's boxes.
    std::optional<clsInstrument> IdentifyBeforeDownload();
    enum class AfterRead { Same, Another, Unanswered };
    // `sayIfUnanswered`: a serial number not answered is said on the page (after a read that went well).
    AfterRead SerialNoAfterRead(const QString &before, quint64 connection, bool sayIfUnanswered);
    struct MemoryRead {
        bool read = false;      // every block arrived, nothing cancelled
        bool cancelled = false; // the user cancelled the read or the question after it
        AfterRead after = AfterRead::Unanswered;
        bool counts = false; // read, not cancelled, the same serial number after it, the image written
    };
    // `read` reads the memory (the download's read, or a read again of its blocks).
    MemoryRead ReadMemory(const QString &serialNo, quint64 connection, const std::function<bool()> &read,
                          bool firstRead);
    // The progress window with its Cancel around `work` (a read of the memory, a clear's check and command): a
    // cancel ends every wait of the link within a second. True when the user cancelled.
    bool WithProgress(const std::function<void()> &work);
    // A first read that is not read again: why, as it happened.
    void NotReadAgain(const MemoryRead &first);
    // After a read again: whether the blocks the first read asked are those the proven image calls for
    // (said in red when not: logs may not have been read).
    bool BlocksCalledFor(const QString &serialNo, const QList<qint16> &blocks, const QByteArray &image);
    // The memory read whole and proven (`image`, as the reads agreed on it), kept for the check before a
    // clear; `notWritten`: why the image file could not be written with it and does not hold it ("" when it
    // does); `untold`: the proof rested on blocks nothing could tell from a copy (such a logger is never erased).
    void KeepMemoryRead(const QString &serialNo, quint64 connection, const QList<qint16> &blocks,
                        const QByteArray &image, const QString &notWritten, bool untold);
    // The image file said on the page when the download could not write it and proved nothing.
    void SayImageNotWritten();
    // What a download's reads leave for the importers: the bytes two reads made in opposite orders agreed on
    // (empty when none did), what the importers may do with them, and whether the user cancelled a read.
    struct ProvenImage {
        QByteArray bytes;
        ImageUse use = ImageUse::NotReadAgain;
        bool cancelled = false;
        bool untold = false; // proven on blocks nothing could tell from a copy (ProvenRead::Proof::untold)
    };
    // The memory read and read again until two reads made in opposite orders agree (ProveImage); the image file
    // written with the bytes proven, and the memory read kept for a later clear when it is whole.
    ProvenImage ReadAndProve(const QString &serialNo, quint64 connection, bool clearFollows);
    // The first read of the memory (`first`, the image it brought and its block requests) proven by ProvenRead:
    // read again until two reads made in opposite orders agree (at most two reads more of `blocks`, the first
    // read's, reversed first), each block they do not prove read alone, the serial number asked after each read;
    // `after` gets the last answer, `run` the reads and passes as they went and what they made. Proven when the
    // proof was and every answer was the same number; otherwise the page says why.
    // `pauseFirst`: the automatic mode's pause before its clear comes first, and the blocks the first read cannot
    // prove by itself are asked alone while it lasts (PassDuringPause).
    // A proof's reads and passes as they go: the last read or pass made (its serial number's answer, whether it
    // was cancelled), the orders of the reads again, whether a pass of blocks asked alone runs, and what the
    // proof made: the image agreed on (empty when not proven), whether the user cancelled a read or pass, whether
    // it rests on blocks nothing could tell from a copy.
    struct ProofRun {
        MemoryRead last;
        QList<ProvenRead::Order> orders;
        bool inPass = false;
        QByteArray agreed;
        bool cancelled = false;
        bool untold = false;
    };
    ProvenRead::Outcome ProveImage(const QString &serialNo, quint64 connection, const QList<qint16> &blocks,
                                   const ProvenRead::Read &first, bool pauseFirst, AfterRead *after, ProofRun *run);
    bool PassDuringPause(const QString &serialNo, const ProvenRead::Read &first,
                         const ProvenRead::AskAlone &askRequests, ProofRun *run,
                         std::optional<ProvenRead::Read> *early);
    void SayProofOutcome(const QString &serialNo, ProvenRead::Outcome outcome, const ProvenRead::Proof &proof,
                         bool pauseFirst, ProofRun *run);
    // Why a read again, or the read of `alone` alone, did not count (`reads`: the reads made, the first
    // included), on the page and in the serial log.
    void NotProven(const QString &serialNo, const MemoryRead &readAgain, int reads, std::optional<int> askedAlone);
    // The serial log's line of an erase sent whose end was not seen, as its waiting ended.
    void SayEraseEndInSerialLog();
    // Whether the store may take the logs a download reads: one SQLite may only read is said, with why and what
    // to do, before anything is asked of the logger.
    bool StoreTakesLogs();
    // The image file written with the image proven (said in red when it cannot be); the system's reason when
    // the file could not be written and does not hold that image, else "".
    QString SaveProvenImage(const QByteArray &image);
    // Decodes `image` into the collection and stores its logs with the instrument attached, in one
    // commit (LogBatch). anyError, when given, tells whether a record reported Error after storing.
    // use: OwnerUnknown when two instruments answered around its read (nothing is read then), or why the
    // image is not known to be the memory.
    bool Import(clsLogRecords &collection, const ImportTexts &texts, clsInstrument *instrument,
                const ImageSource &image, ImageUse use = ImageUse::Decode, bool *anyError = nullptr);
    // An importer's lines: information-log ids (start, update, complete, no data, failed) and the
    // catalogue ids of its serial-log start and finish lines.
    ImportTexts KindTexts(const std::array<int, 5> &info, int serialStart, int serialFinished);
    // The instrument the image's records are stored under.
    clsInstrument *ImageOwner();

    // The imports of the other log kinds of the image (UncalledImports.cpp): no sequence of the
    // program runs them. The three of trends and calibration history move the serial log aside
    // (ArchiveSerialLog) when a record reported Error.
    friend struct UncalledImportsAccess; // their tests
    friend struct AutomaticClearAccess;  // the automatic clear's test after a download not stored
    bool ImportTroubleEvents();
    bool ImportAlarmEvents();
    bool ImportIntervalTrend();
    bool ImportAlarmTrend();
    bool ImportCalibrationHistory();
    // Moves SerialLog.log of the work folder into ErrorLogs/SerialLog_yyyymmdd_hhnnss.log.
    void ArchiveSerialLog();

    // Download page commands.
    void AllDownload();
    void Instruments();
    void LogData();
    void DataClear();
    void PowerOff();
    void GetAndSave();
    void ClockCheck();
    bool Confirm(int textId, int titleId);
    // What a clear from the Download page comes to whatever the user answers, before anything is asked: refused
    // (said why), or nothing to clear (a memory whose read tells no block from a copy); nothing when it may go on.
    std::optional<ClearGate::Result> CertainClearOutcome() const;
    // The clear's question, warning when the logger of `serialNo` holds logs not stored (No is then
    // what Return answers); true on Yes.
    bool AskClear(const QString &serialNo);

    // Every logger clear goes through the gate (ClearGate.h; this side in SequenceClear.cpp) right before
    // the clear command goes out; its refusal is said in red on the page and in the serial log (the
    // automatic mode says it again after the power off), and a logger cleared ends its marks of downloads
    // not stored.
    ClearGate::Known GateKnows() const
    {
        return {m_readSerialNo,
                m_connection,
                m_sequenceDownload,
                !m_readSerialNo && m_twoAnsweredTheRead,
                !m_readSerialNo && m_writtenSerialNoUnconfirmed,
                m_memoryRead,
                m_spentClear};
    }
    // The gate's check of the logger right before the erase: `blocks` read again, in that order, and compared
    // with `image` (SequenceClear.cpp); the progress window and its Cancel are up around the whole gate.
    ClearGate::ReadBack ReadBackBeforeClear(const QString &serialNo, const QByteArray &image,
                                            const QList<qint16> &blocks);
    ClearGate::ReadBack CheckAlone(const QString &serialNo, const QByteArray &image, const QList<qint16> &blocks);
    void RefuseClear(const QString &refusal);
    // A clear that sent nothing because nothing in the memory could be told apart, said plainly (not in red).
    void SayNothingToClear(const QString &said);
    // A clear went out to the logger of `serialNo`: the download it was checked against speaks no more of it.
    void SpendDownload(const QString &serialNo, bool completed);
    ClearGate::Result ClearLogger(ClearGate::Follows follows);
    void SayEraseUnconfirmed(const ClearGate::Result &result);

    // An Update refused: said in red on the page and in the serial log.
    void RefuseUpdate(const QString &said);

    // A download not stored whole (UnstoredOutcome.cpp).
    // The instrument marked in the record of downloads not stored before its memory is read.
    void MarkDownloadStart(const QString &serialNo);
    // Another instrument answered after the memory was read: its logger may be the one read.
    void MarkAnotherAfterRead(const QString &serialNo);
    // The log data download's outcome into that record.
    void KeepDownloadOutcome(bool stored);
    // What became of the record, told where it failed, went to its second place or was written anew.
    void TellUnstoredChanges(const UnstoredDownloads::Changes &changes);
    // A red line saying what was not stored and why; the automatic mode says it again after the power
    // off, which empties the information log.
    void NotStoredLine(const QString &text);
    // The same, of logs read from a proven memory that the store did not take: the automatic mode then says
    // that the logger holds their only copy.
    void LogsNotStoredLine(const QString &text);
    // A red line the automatic mode says again after the power off; one saying that no record could keep
    // the mark of `onlyInMemoryOf` is said again only while that is still so.
    void RunLine(const QString &text, const QString &onlyInMemoryOf = {});
    // The store's reason the first time the running sequence says it, after that a pointer to it.
    QString StoreReasonOnce(const QString &reason);
    // Both kinds of line again, those of logs not stored followed by what became of the logger.
    void RepeatLinesAfterPowerOff(bool clearWanted);

    // Automatic mode steps.
    // `meanwhile` runs first, the pause's ticks counting from its start.
    void AutomaticPause(const std::function<void()> &meanwhile = {});
    bool AutomaticClear();
    bool AutomaticPowerOff();

    DownloadHost &m;
    bool m_running = false;
    StoreWait m_storeWait; // restarted with every sequence
    // The connected instrument's serial number as read from it since it connected (never the record
    // the Option page edits): the marks of downloads not stored and the clear's gate go by it.
    std::optional<QString> m_readSerialNo;
    // The serial number of the instrument whose settings Instrument Information read into the connected
    // record on this connection: Update sends them only to it.
    std::optional<QString> m_settingsReadOf;
    // The read on this connection was forgotten because two serial numbers answered around a memory read.
    bool m_twoAnsweredTheRead = false;
    // The read on this connection was forgotten because the instrument did not answer with the serial
    // number just written to it.
    bool m_writtenSerialNoUnconfirmed = false;
    // Counts the connections, so that a download's mark knows which one it was made on.
    quint64 m_connection = 0;
    // The running log data download's mark in the record of downloads not stored.
    UnstoredDownloads::Mark m_downloadMark;
    // The log data download of the running sequence, as the gate of a clear after it asks.
    std::optional<ClearGate::Download> m_sequenceDownload;
    // The last memory read on this connection known whole and proven, as a clear checks the logger against
    // it: kept across sequences, forgotten when the next download begins or a clear goes out.
    std::optional<ClearGate::MemoryRead> m_memoryRead;
    // A clear went out since the last download (whether its end was confirmed or not): forgotten when the
    // next download begins.
    std::optional<ClearGate::SpentClear> m_spentClear;
    // The instrument whose memory the image file holds, when its identity is known.
    std::optional<clsInstrument> m_imageOwner;
    // Which instruments' last download was not stored: their clear warns, across connections and starts.
    UnstoredDownloads m_unstored;
    // The running sequence's lines of logs not stored, and its other lines said again after a power off.
    QStringList m_notStoredLines;
    // Among those lines, one of logs read that the store did not take (the others say what they mean for the
    // logger themselves).
    bool m_logsReadNotStored = false;
    struct RepeatedLine {
        QString text;
        QString onlyInMemoryOf; // the instrument whose mark no record could keep, when the line says so
        QColor colour = InfoLogColour::Failure;
    };
    QList<RepeatedLine> m_runLines;
    // The store's reasons the running sequence has said.
    QStringList m_storeReasonsSaid;
    // The running sequence's latest calibration was read but not stored: an automatic run is not complete.
    bool m_calibrationNotStored = false;
};
