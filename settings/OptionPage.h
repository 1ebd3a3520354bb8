#pragma once

#include "widgets/PageFrame.h"
#include "settings/frmFsDialog.h"

#include <QDateTime>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class UserPrompts;
class clsInstrument;
class frmFsDialog;
class frmUpload;
class uclTnif;
struct SettingsFont;

// What the Option page needs of the window that owns it.
class OptionPageHost
{
  public:
    virtual ~OptionPageHost() = default;
    // One coloured line at the end of the information log.
    virtual void AddInfoLog(const QString &text, const QColor &colour) = 0;
    // True while a download sequence runs: the page's link commands wait for it to end.
    virtual bool SequenceRunning() const = 0;
    // Whether the instrument connected was read since it connected: Update writes only to the
    // instrument whose settings the record holds (another one may have been switched on meanwhile).
    virtual bool InstrumentReadOnThisConnection() const = 0;
    // Whether the record holds the settings Instrument Information read from the instrument read on this
    // connection; false (said by the host) when another instrument's identity was taken since without
    // its settings: Update sends nothing until it is read.
    virtual bool SettingsReadOnThisConnection() = 0;
    // Update is about to send the record's settings, with the serial number `newSerialNo` when it is among
    // them; false (said by the host) when nothing may be sent: the instrument answering now is not the one
    // read, or none answers.
    virtual bool InstrumentToBeWritten(const std::optional<QString> &newSerialNo) = 0;
    // Update sent the serial number `written`; `acknowledged` when the instrument acknowledged it. False
    // (said by the host) when the instrument does not answer with it afterwards: the Update did not take.
    virtual bool SerialNoWritten(const QString &written, bool acknowledged) = 0;
};

// Page 5: the connected instrument's identity, station and clocks, the upload of the changed
// settings and of the PC clock, the common font and the detail settings dialog. Edits land in the
// connected instrument's record and raise its change flags; only Update sends them.
class OptionPage : public PageFrame
{
    Q_OBJECT
  public:
    static constexpr int Stations = 128;

    explicit OptionPage(QWidget *parent = nullptr);
    ~OptionPage() override;

    // The record of the connected instrument, the link, the owner and the prompts of the page and of
    // its dialog; once, before the page is used.
    void Attach(clsInstrument *instrument, uclTnif *link, OptionPageHost *host, UserPrompts &prompts);
    // The present time of the clocks and the commands (tests put in a clock of their own).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    void FitToCaptions(FormGeometry &geometry,
                       const std::function<double(const QString &)> &captionWidth) override;

    // Fills the page from the record and the link; changes nothing in the record.
    void ShowOptionPage();
    // Update is offered once the instrument has been read and a setting waits to be sent (a raised
    // change flag or an edit not yet taken); a running sequence keeps the button as it set it.
    void RefreshUpdate();
    // The commands that talk to the instrument: offered when one connected (Date/Time Set and
    // Calibration at once, Update as RefreshUpdate decides), withdrawn while the automatic mode runs and
    // when the port is lost; an instrument that went away leaves nothing to update.
    void OfferLinkCommands();
    void WithdrawLinkCommands();
    void InstrumentGone();
    // The main timer's tick: the two clocks, while the page is shown.
    void Tick();
    // Whether the connected instrument's clock offset is known (read or set on this connection).
    void setInstrumentClockKnown(bool known) { m_clockKnown = known; }
    bool InstrumentClockKnown() const { return m_clockKnown; }

    void cmdOption_Click(int index);
    void cmdOptionDisp_Click(int index);
    void cmdCal_Click(int index);
    void cmbStation_Click();
    void cmbInterval_Click();
    // The whole text of an edited identity box into the record; false (box restored) when refused.
    bool txtOption_Validate(int index);

    // "Name(size)": the Font button's caption.
    static QString FontCaption(const SettingsFont &font);

    std::array<QGroupBox *, 3> fraOption{};       // 0 font and colour, 1 instrument status, 2 calibration
    QFrame *fraOptionCenter0 = nullptr;           // Font and Detail Settings buttons
    QFrame *fraOptionCenter1 = nullptr;           // identity rows and clocks
    std::array<QPushButton *, 7> cmdOptionDisp{}; // 0 font, 1-4 graph colours, 5 detail settings, 6 dump
    std::array<QLabel *, 9> lblOption{};          // captions; 5 and 6 the clocks
    std::array<QLineEdit *, 3> txtOption{};       // serial number, station ID, user ID
    QComboBox *cmbStation = nullptr;              // lies over txtOption(1)
    QComboBox *cmbInterval = nullptr;             // never shown
    std::array<QPushButton *, 4> cmdOption{};     // Update, Date/Time Set, Calibration, Default Set
    QTableView *vfgCal = nullptr;                 // calibration grid, never shown
    std::array<QPushButton *, 3> cmdCal{};        // Zero, Span, Exit Calibration

    // Results of the calibration frame's last Zero and Span, per gas.
    std::array<bool, 4> ZeroResults{};
    std::array<bool, 4> SpanResults{};

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The first three of cmdOption talk to the instrument: Update, Date/Time Set, Calibration.
    static constexpr int LinkCommands = 3;
    // The link has written why into the serial log; the information log says that it failed.
    void ReportCalibrationFailure();
    bool IdentityKey(int index, QKeyEvent *key);
    void StoreIdentity(int index, const QString &text);
    QString IdentityOf(int index) const;
    bool InformationAvailable() const;
    // Whether the record holds the instrument connected now (the owner says; a page without one trusts it).
    bool ReadOnThisConnection() const;
    void SelectCurrentStation();
    bool ValidateEdited();
    // The common upload frame of Update and Date/Time Set; `write` does the link's part.
    void Upload(const std::function<bool()> &write);
    frmUpload &ProgressWindow();
    void Refuse(int messageId, const QString &argument);

    clsInstrument *m_instrument = nullptr;
    uclTnif *m_link = nullptr;
    OptionPageHost *m_host = nullptr;
    UserPrompts *m_prompts = nullptr;
    QPointer<frmUpload> m_upload;
    std::array<bool, 3> m_edited{};
    bool m_clockKnown = false;
    bool m_clockSet = false; // by Date/Time Set on this connection
    bool m_filling = false;
};
