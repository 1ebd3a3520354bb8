/*
 * Runs the Options page. Its three boxes edit the record's serial number, station ID and user ID,
 * and a combo picks the station from the record's station list. Other widgets show the PC and
 * instrument clocks and start uploads, clock setting, calibration, font choice, the detail
 * settings dialog and a memory dump. Attach must come first, because every method uses the record,
 * the link and the prompts it stores; the host is optional in most paths. Edits that follow the
 * identity rule go straight into the record. Boxes whose text breaks it are marked in m_edited
 * until validation stores or restores them. RefreshUpdate turns the Update button on or off after
 * each change, and Tick redraws the clocks.
 */
#include "settings/OptionPage.h"

#include "core/DateValue.h"
#include "core/Globals.h"
#include "core/InstrumentChanges.h"
#include "core/LanguageCode.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/SharedHelpers.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "settings/TypedKey.h"
#include "settings/frmFsDialog.h"
#include "widgets/CommonFont.h"
#include "widgets/InfoLogColour.h"
#include "widgets/UserPrompts.h"

#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace
{
constexpr int UpdateQuestion = 5309;
constexpr int UpdateTitle = 5310;
constexpr int NowUploading = 6001;
constexpr int UploadCaption = 6057;
constexpr int SerialUploadStart = 5535;
constexpr int InfoUploadStart = 5428;
constexpr int InfoUploadComplete = 5429;
constexpr int InfoUploadFailed = 9500;
constexpr int CompleteText = 5311;
constexpr int CompleteTitle = 5312;
constexpr int IdentityRefused = 9501;
constexpr int StationRefused = 9505;
constexpr int CalibrationFailedLine = 5413;
constexpr int DumpListStarted = 5463;
constexpr int DumpListComplete = 5464;
constexpr int DumpListFailed = 9670;
constexpr int DefaultIntervalEntry = 5; // "300"
// Dynamic property on the PC clock label holding the last time text shown; Tick compares against
// it to redraw once a second.
const char *const TagProperty = "Tag";

// Longest text of each identity box: serial number, station ID, user ID.
constexpr int MaxLength[3] = {20, 16, 16};

// A clock: white, framed, centred text.
void StyleClock(QLabel *label)
{
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::white);
    label->setPalette(p);
    label->setAlignment(Qt::AlignCenter);
}

// A whole identity text that the key rule would have let through.
bool IsIdentityText(const QString &text, int maxLength)
{
    if (text.size() > maxLength)
        return false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\b') || !modMain::IsCodeKey(c.unicode()))
            return false;
    }
    return true;
}

bool IsStationName(const QString &name)
{
    return name.size() <= frmFsDialog::NameLength && modMain::IsNameText(name);
}
} // namespace

OptionPage::OptionPage(QWidget *parent) : PageFrame(5, parent)
{
    fraOption[0] = Make<QGroupBox>(this, N("fraOption", 0), {120, 240, 3096, 7938});
    fraOptionCenter0 = Make<QFrame>(fraOption[0], QStringLiteral("fraOptionCenter0"), {0, 0, 2055, 3135});
    cmdOptionDisp[0] = Make<QPushButton>(fraOptionCenter0, N("cmdOptionDisp", 0), {0, 0, 2052, 252});
    // Buttons 1 to 4 are made hidden and are not connected; only buttons 0, 5 and 6 act.
    for (int i = 1; i <= 4; ++i) {
        cmdOptionDisp[i] =
            Make<QPushButton>(fraOptionCenter0, N("cmdOptionDisp", i), {0, 360.0 * i, 2052, 252});
        cmdOptionDisp[i]->hide();
    }
    cmdOptionDisp[5] = Make<QPushButton>(fraOptionCenter0, N("cmdOptionDisp", 5), {0, 2220, 2052, 252});
    cmdOptionDisp[6] = Make<QPushButton>(fraOptionCenter0, N("cmdOptionDisp", 6), {0, 2580, 2052, 252});
    cmdOptionDisp[6]->setText(QStringLiteral("FRAM DUMP"));
    cmdOptionDisp[6]->hide();

    fraOption[1] = Make<QGroupBox>(this, N("fraOption", 1), {3336, 240, 6864, 7446});
    fraOptionCenter1 = Make<QFrame>(fraOption[1], QStringLiteral("fraOptionCenter1"), {0, 0, 5895, 2595});
    const double rowTops[3] = {0, 360, 720};
    for (int r = 0; r < 3; ++r)
        lblOption[r] = Make<QLabel>(fraOptionCenter1, N("lblOption", r), {0, rowTops[r] + 30, 2655, 252});
    txtOption[0] = Make<QLineEdit>(fraOptionCenter1, N("txtOption", 0), {2280, 0, 3495, 330});
    txtOption[1] = Make<QLineEdit>(fraOptionCenter1, N("txtOption", 1), {2280, 360, 3495, 330});
    // The station combo has the same position as txtOption[1] and is raised above it. The user
    // therefore picks the station ID from the list, while the box beneath still takes part in the
    // tab order and validation.
    cmbStation = Make<QComboBox>(fraOptionCenter1, QStringLiteral("cmbStation"), {2280, 360, 3495, 345});
    txtOption[2] = Make<QLineEdit>(fraOptionCenter1, N("txtOption", 2), {2280, 720, 3495, 330});
    cmbStation->raise();
    // The placeholder holds the station the instrument answered when the list lacks it: drawn as a value.
    QPalette stationPalette = cmbStation->palette();
    stationPalette.setColor(QPalette::PlaceholderText, stationPalette.color(QPalette::ButtonText));
    cmbStation->setPalette(stationPalette);
    setTabOrder(txtOption[0], txtOption[1]);
    setTabOrder(txtOption[1], txtOption[2]);

    lblOption[7] = Make<QLabel>(fraOptionCenter1, N("lblOption", 7), {0, 1110, 2655, 252});
    cmbInterval = Make<QComboBox>(fraOptionCenter1, QStringLiteral("cmbInterval"), {2280, 1080, 3495, 345});
    // Entries are in seconds. Their index is what IntervalComboIndex returns and what
    // DefaultIntervalEntry names.
    for (const char *seconds : {"10", "20", "30", "60", "180", "300", "600"})
        cmbInterval->addItem(QLatin1String(seconds));
    lblOption[8] = Make<QLabel>(fraOptionCenter1, N("lblOption", 8), {0, 1470, 2655, 252});
    for (QWidget *w : {static_cast<QWidget *>(lblOption[7]), static_cast<QWidget *>(cmbInterval),
                       static_cast<QWidget *>(lblOption[8])})
        w->hide();

    lblOption[3] = Make<QLabel>(fraOptionCenter1, N("lblOption", 3), {0, 1920, 1695, 255});
    lblOption[5] = Make<QLabel>(fraOptionCenter1, N("lblOption", 5), {2280, 1920, 2535, 255});
    lblOption[4] = Make<QLabel>(fraOptionCenter1, N("lblOption", 4), {0, 2280, 1695, 255});
    lblOption[6] = Make<QLabel>(fraOptionCenter1, N("lblOption", 6), {2280, 2280, 2535, 255});
    StyleClock(lblOption[5]);
    StyleClock(lblOption[6]);

    for (int i = 0; i < 4; ++i)
        cmdOption[i] = Make<QPushButton>(this, N("cmdOption", i), {3336.0 + i * 1700, 7806, 1600, 372});
    cmdOption[2]->hide();
    cmdOption[3]->hide();

    // The calibration frame, never opened.
    fraOption[2] = Make<QGroupBox>(this, N("fraOption", 2), {3336, 240, 6864, 7446});
    fraOption[2]->hide();
    vfgCal = Make<QTableWidget>(fraOption[2], QStringLiteral("vfgCal"), {120, 240, 6000, 2000});
    vfgCal->verticalHeader()->hide();
    for (int i = 0; i < 3; ++i)
        cmdCal[i] = Make<QPushButton>(fraOption[2], N("cmdCal", i), {120.0 + i * 1800, 2400, 1600, 372});

    // The event filter handles typed keys and focus-out for each box. textEdited catches the user
    // edits that the filter lets through to the box, such as Backspace and pasting.
    for (int i = 0; i < 3; ++i) {
        txtOption[i]->installEventFilter(this);
        connect(txtOption[i], &QLineEdit::textEdited, this, [this, i](const QString &text) {
            // An edit goes straight into the record while the whole text follows the rule.
            if (IsIdentityText(text, MaxLength[i])) {
                StoreIdentity(i, text);
                m_edited[i] = false;
            } else {
                // The box now holds text that the record lacks. It stays marked until
                // txtOption_Validate or a later edit that follows the rule clears it.
                m_edited[i] = true;
            }
            RefreshUpdate();
        });
    }
    // Only the user's choice acts: the page's own fill selects without changing the record.
    connect(cmbStation, &QComboBox::activated, this, [this] { cmbStation_Click(); });
    connect(cmbInterval, &QComboBox::activated, this, [this] { cmbInterval_Click(); });
    for (int i = 0; i < 4; ++i)
        connect(cmdOption[i], &QPushButton::clicked, this, [this, i] { cmdOption_Click(i); });
    for (int i : {0, 5, 6})
        connect(cmdOptionDisp[i], &QPushButton::clicked, this, [this, i] { cmdOptionDisp_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(cmdCal[i], &QPushButton::clicked, this, [this, i] { cmdCal_Click(i); });
}

OptionPage::~OptionPage() = default;

void OptionPage::Attach(clsInstrument *instrument, uclTnif *link, OptionPageHost *host, UserPrompts &prompts)
{
    m_instrument = instrument;
    m_link = link;
    m_host = host;
    m_prompts = &prompts;
    // Seeds the tag with the current PC time text, so the first connected Tick within the same
    // second does not redraw.
    lblOption[5]->setProperty(TagProperty, DateValue::fromDateTime(Now()).toGeneralDate());
    // A new connection may be another instrument: its clock is unknown until read.
    connect(
        m_link, &uclTnif::InstrumentConnected, this, [this] { m_clockKnown = false; }, Qt::DirectConnection);
}

void OptionPage::FitToCaptions(FormGeometry &geometry,
                               const std::function<double(const QString &)> &captionWidth)
{
    FitRows(geometry, {N("lblOption", 0), N("lblOption", 1), N("lblOption", 2)},
            {N("txtOption", 0), N("txtOption", 1), QStringLiteral("cmbStation"), N("txtOption", 2)},
            captionWidth);
    FitRows(geometry, {N("lblOption", 3), N("lblOption", 4)}, {N("lblOption", 5), N("lblOption", 6)},
            captionWidth);
}

QString OptionPage::FontCaption(const SettingsFont &font)
{
    // Name and size in brackets, for example "Sans(10)" for size 10.0 and "Sans(9.5)" for 9.5.
    return font.Name + QLatin1Char('(') + QString::number(double(font.Size)) + QLatin1Char(')');
}

// ---- Fill -----------------------------------------------------------------------------------------------

bool OptionPage::ReadOnThisConnection() const
{
    // Without a host, the record counts as read on this connection.
    return !m_host || m_host->InstrumentReadOnThisConnection();
}

bool OptionPage::InformationAvailable() const
{
    const qint32 status = m_link->Status();
    // Information counts as available only for a link status other than 0 and 1, and only while
    // the record's CommFlags are nonzero.
    return status != 0 && status != 1 && m_instrument->CommFlags() != 0;
}

QString OptionPage::IdentityOf(int index) const
{
    switch (index) {
    case 0:
        return m_instrument->SerialNo();
    case 1:
        return m_instrument->StationID();
    default:
        // Index 2, and any other index, maps to the user ID.
        return m_instrument->UserID();
    }
}

void OptionPage::StoreIdentity(int index, const QString &text)
{
    switch (index) {
    case 0:
        m_instrument->setSerialNo(text);
        break;
    case 1:
        m_instrument->setStationID(text);
        break;
    default:
        m_instrument->setUserID(text);
        break;
    }
    // Every store can raise a change flag in the record, so the Update button is re-evaluated.
    RefreshUpdate();
}

// The entry of the record's station ID: the last entry whose trimmed name equals it. A station the list
// lacks is shown as the instrument answered it, with no entry chosen, never as another entry's name.
void OptionPage::SelectCurrentStation()
{
    // The loop keeps the last match, so when entries 3 and 7 both trim to the station ID, entry 7
    // is chosen. With no match sel stays -1, which leaves the combo empty and shows the
    // placeholder.
    int sel = -1;
    const QString station = m_instrument->StationID().trimmed();
    for (int i = 0; i < Stations; ++i) {
        if (m_instrument->StationList(i).trimmed() == station)
            sel = i;
    }
    cmbStation->setPlaceholderText(station);
    cmbStation->setCurrentIndex(sel);
}

void OptionPage::ShowOptionPage()
{
    // The page is hidden while it is refilled and is then set back to its earlier visibility. The
    // blockers keep the clear, the additions and the selection from emitting signals.
    const bool wasHidden = isHidden();
    hide();
    const QSignalBlocker stationBlock(cmbStation);
    const QSignalBlocker intervalBlock(cmbInterval);

    cmbStation->clear();
    // Every entry is added, empty ones included, so a combo index is always the same number as a
    // station list index. cmbStation_Click relies on this.
    for (int i = 0; i < Stations; ++i)
        cmbStation->addItem(m_instrument->StationList(i));
    SelectCurrentStation();

    // A running sequence keeps the buttons as it set them; it gives them back when it ends.
    if (!m_host || !m_host->SequenceRunning()) {
        const bool connected = m_link->Connected();
        cmdOption[1]->setEnabled(connected);
    }

    const bool available = InformationAvailable();
    for (int i = 0; i < 3; ++i) {
        txtOption[i]->setText(available ? IdentityOf(i) : QString());
        // Clearing the modified and edited marks stops text left over from an earlier record from
        // being validated into this one.
        txtOption[i]->setModified(false);
        m_edited[i] = false;
    }
    cmbInterval->setCurrentIndex(available ? modGasCommon::IntervalComboIndex(m_instrument->Intervals())
                                           : DefaultIntervalEntry);
    RefreshUpdate();
    setHidden(wasHidden);
}

void OptionPage::RefreshUpdate()
{
    // While a sequence runs, the Update button keeps the state the sequence gave it.
    if (m_host && m_host->SequenceRunning())
        return;
    const bool edited = std::find(m_edited.begin(), m_edited.end(), true) != m_edited.end();
    // Update needs a connection, available information and a read made on this connection. It also
    // needs either a box with unstored text or a record with changes for HasChangesToSend.
    cmdOption[0]->setEnabled(m_link->Connected() && InformationAvailable() && ReadOnThisConnection() &&
                             (edited || HasChangesToSend(*m_instrument)));
}

void OptionPage::OfferLinkCommands()
{
    // Buttons 1 to LinkCommands-1 are enabled outright. Button 0 is then left to RefreshUpdate's
    // rule.
    for (int i = 1; i < LinkCommands; ++i)
        cmdOption[size_t(i)]->setEnabled(true);
    RefreshUpdate();
}

void OptionPage::WithdrawLinkCommands()
{
    for (int i = 0; i < LinkCommands; ++i)
        cmdOption[size_t(i)]->setEnabled(false);
}

void OptionPage::InstrumentGone()
{
    cmdOption[0]->setEnabled(false);
}

// ---- User's edits ---------------------------------------------------------------------------------------

void OptionPage::cmbStation_Click()
{
    const int i = cmbStation->currentIndex();
    // The combo index equals the station list index because ShowOptionPage adds every entry in
    // order.
    const QString name = m_instrument->StationList(i);
    if (!IsStationName(name)) {
        // A name the instrument holds but could not take back is not sent as the station ID.
        Refuse(StationRefused, name);
        const QSignalBlocker block(cmbStation);
        // The blocker keeps the restored selection from emitting, and the record's station ID is
        // left as it was.
        SelectCurrentStation();
        return;
    }
    m_instrument->setStationID(name);
    // The box beneath the combo is given the record's new station ID, so a later validation of
    // that box works from the stored ID.
    txtOption[1]->setText(m_instrument->StationID());
    RefreshUpdate();
}

void OptionPage::cmbInterval_Click()
{
    // The entry text is a number of seconds, for example "180" becomes 180.
    m_instrument->setIntervals(qint16(cmbInterval->currentText().toInt()));
    RefreshUpdate();
}

bool OptionPage::IdentityKey(int index, QKeyEvent *key)
{
    const TypedKey typed = ClassifyKey(*key);
    // Plain navigation keys and Backspace are left to the line edit; returning false lets them
    // through.
    if (typed.kind == TypedKey::Pass || typed.kind == TypedKey::Backspace)
        return false;
    QLineEdit *box = txtOption[index];
    if (typed.kind == TypedKey::Control || !modMain::IsCodeKey(typed.code) ||
        box->text().size() >= MaxLength[index]) {
        m_prompts->Beep();
        return true;
    }
    // Letters arrive upper-cased.
    box->insert(key->text().toUpper());
    // The text reaches the record only when the whole of it follows the rule. Otherwise the box's
    // edited mark is left as it was.
    if (IsIdentityText(box->text(), MaxLength[index])) {
        StoreIdentity(index, box->text());
        m_edited[index] = false;
    }
    return true;
}

bool OptionPage::txtOption_Validate(int index)
{
    // An unmarked box needs no validation, because its text is already in the record.
    if (!m_edited[index])
        return true;
    // The mark is lowered before either outcome, because storing and restoring both leave the box
    // matching the record.
    m_edited[index] = false;
    QLineEdit *box = txtOption[index];
    if (IsIdentityText(box->text(), MaxLength[index])) {
        StoreIdentity(index, box->text());
        return true;
    }
    // Pasted text that breaks the rule is refused whole; the box shows the record again.
    box->setText(InformationAvailable() ? IdentityOf(index) : QString());
    // The refusal message names the box by its caption.
    Refuse(IdentityRefused, lblOption[index]->text());
    return false;
}

bool OptionPage::ValidateEdited()
{
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        ok = txtOption_Validate(i) && ok;
    return ok;
}

void OptionPage::Refuse(int messageId, const QString &argument)
{
    m_prompts->Beep();
    UserPrompts::Box box;
    box.title = modMain::LoadMessage(LanguageCode::TitleMessage);
    box.text = modMain::LoadMessage(messageId, argument);
    box.icon = QMessageBox::Warning;
    m_prompts->ShowBox(this, box);
}

bool OptionPage::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 3; ++i) {
        if (watched != txtOption[i])
            continue;
        if (event->type() == QEvent::KeyPress)
            return IdentityKey(i, static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Validation runs when the focus moves to another control, not when a window pops up.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                txtOption_Validate(i);
        }
    }
    // Events the page does not consume go on to the base filter.
    return PageFrame::eventFilter(watched, event);
}

// ---- Commands -------------------------------------------------------------------------------------------

frmUpload &OptionPage::ProgressWindow()
{
    // The progress window is made on first use, with the page's top window as its parent, and is
    // reused afterwards.
    if (!m_upload)
        m_upload = new frmUpload(m_link, window());
    return *m_upload;
}

void OptionPage::Upload(const std::function<bool()> &write)
{
    if (m_host && m_host->SequenceRunning()) {
        m_prompts->Beep();
        return;
    }
    // Edited boxes are resolved first, and any refusal stops the upload before the confirmation
    // question is asked.
    if (!ValidateEdited())
        return;
    if (!m_prompts->AskYesNo(this, modMain::LoadMessage(UpdateTitle), modMain::LoadMessage(UpdateQuestion)))
        return;
    frmUpload &progress = ProgressWindow();
    progress.ShowModeless();
    progress.setLabelText(modMain::LoadMessage(NowUploading));
    progress.setCaption(modMain::LoadMessage(UploadCaption));

    // The write runs while the progress window is showing. Its result picks the log line and its
    // colour, and decides whether the completion box appears.
    const bool ok = write();
    // Completion is reported only when the instrument took the write.
    if (m_host)
        m_host->AddInfoLog(modMain::LoadMessage(ok ? InfoUploadComplete : InfoUploadFailed),
                           ok ? InfoLogColour::Progress : InfoLogColour::Failure);
    progress.Unload();
    RefreshUpdate();
    if (ok) {
        UserPrompts::Box box;
        box.title = modMain::LoadMessage(CompleteTitle);
        box.text = modMain::LoadMessage(CompleteText);
        box.icon = QMessageBox::Information;
        m_prompts->ShowBox(this, box);
    }
}

void OptionPage::cmdOption_Click(int index)
{
    const auto startLines = [this] {
        const DateValue at = DateValue::fromDateTime(Now());
        m_link->WriteSerialLog(modMain::LoadMessage(SerialUploadStart, at), at);
        if (m_host)
            m_host->AddInfoLog(modMain::LoadMessage(InfoUploadStart), InfoLogColour::Progress);
    };
    switch (index) {
    case 0:
        // Settings are uploaded only when both the instrument and its settings were read on this
        // connection.
        if (!ReadOnThisConnection() || (m_host && !m_host->SettingsReadOnThisConnection()))
            return;
        Upload([&] {
            startLines();
            // The flag goes down only when the instrument took the number.
            const bool serialNoSent = m_instrument->Change_SerialNo();
            const QString serialNo = m_instrument->SerialNo();
            // Nothing is written to an instrument that does not answer as the one read: the settings are
            // another's, and its logger's marks could not go with a new number.
            if (m_host && !m_host->InstrumentToBeWritten(serialNoSent ? std::optional(serialNo) : std::nullopt))
                return false;
            bool ok = m_link->SetInstrument(m_instrument);
            // The instrument is asked afterwards whatever the write's answer: an Update counts only when it
            // answers with the number written.
            if (serialNoSent && m_host)
                ok = m_host->SerialNoWritten(serialNo, !m_instrument->Change_SerialNo()) && ok;
            return ok;
        });
        break;
    case 1:
        Upload([&] {
            // From here the instrument clock shows the PC clock.
            m_instrument->setSysDateOffset(DateValue());
            startLines();
            const bool ok = m_link->SetDateTime(DateValue::fromDateTime(Now()));
            // A clock that did not take the time is not known.
            m_clockKnown = ok;
            m_clockSet = ok;
            return ok;
        });
        break;
    case 2:
        fraOption[2]->show();
        // Opening the calibration frame turns the link's density run on. cmdCal button 2 turns it
        // off again and hides the frame.
        m_link->setRunDensty(true);
        break;
    default:
        break;
    }
}

// The link has written why into the serial log; the information log says that it failed.
void OptionPage::ReportCalibrationFailure()
{
    m_host->AddInfoLog(modMain::LoadMessage(CalibrationFailedLine), InfoLogColour::Failure);
}

void OptionPage::cmdCal_Click(int index)
{
    // Four gases. The zero mask "1111" asks for all four.
    constexpr int Gases = 4;
    switch (index) {
    case 0:
        if (!m_link->ZeroCal(QStringLiteral("1111")))
            ReportCalibrationFailure();
        for (int g = 0; g < Gases; ++g)
            ZeroResults[g] = m_link->ZeroStatus(qint16(g));
        break;
    case 1: {
        QString mask;
        for (int g = 0; g < Gases; ++g)
            mask += m_instrument->GasEnabled(g) ? QLatin1Char('1') : QLatin1Char('0');
        // A span the instrument did not take leaves no new calibration to read back.
        if (!m_link->SpanCal(mask)) {
            ReportCalibrationFailure();
            break;
        }
        for (int g = 0; g < Gases; ++g)
            SpanResults[g] = m_link->SpanStatus(qint16(g));
        // The calibration history is read back and stored only when the read succeeds.
        if (m_link->GetLatestHistory(m_instrument))
            m_instrument->HistoryUpdate();
        break;
    }
    case 2:
        m_link->setRunDensty(false);
        fraOption[2]->hide();
        break;
    default:
        break;
    }
}

void OptionPage::cmdOptionDisp_Click(int index)
{
    switch (index) {
    case 0: {
        SettingsFont &common = Globals::Settings.Font;
        QFont font = modMain::CommonFont(common);
        if (!m_prompts->ChooseFont(this, &font))
            return;
        // The choice is written into the global settings font. The button then shows the font
        // itself and its caption.
        common.Name = font.family();
        common.Size = float(font.pointSizeF());
        common.Bold = font.bold();
        common.Italic = font.italic();
        common.Underline = font.underline();
        QFont shown = cmdOptionDisp[0]->font();
        modMain::CopyFont(shown, font);
        cmdOptionDisp[0]->setFont(shown);
        cmdOptionDisp[0]->setText(FontCaption(common));
        break;
    }
    case 5: {
        frmFsDialog dialog(*m_prompts, window());
        dialog.setInstrument(m_instrument);
        m_prompts->RunDialog(dialog);
        // The dialog works on the record itself, so the page is refilled with whatever the record
        // holds afterwards.
        ShowOptionPage();
        break;
    }
    case 6:
        m_host->AddInfoLog(modMain::LoadMessage(DumpListStarted), InfoLogColour::DumpList);
        // The dump goes to DumpEF.dat in the work folder. Each outcome adds its own log line.
        if (m_link->GetRomDump2(QDir(Globals::WorkFolder).filePath(QStringLiteral("DumpEF.dat"))))
            m_host->AddInfoLog(modMain::LoadMessage(DumpListComplete), InfoLogColour::DumpList);
        else
            m_host->AddInfoLog(modMain::LoadMessage(DumpListFailed), InfoLogColour::Failure);
        break;
    default:
        break;
    }
}

// ---- Clocks ---------------------------------------------------------------------------------------------

void OptionPage::Tick()
{
    // A hidden page does no clock work.
    if (isHidden())
        return;
    const QDateTime now = Now();
    const QString pcText = DateValue::fromDateTime(now).toGeneralDate();
    const qint32 status = m_link->Status();
    // For link status 0 and 1, the PC clock is redrawn on every tick and the instrument clock is
    // blank.
    if (status == 0 || status == 1) {
        lblOption[5]->setText(pcText);
        lblOption[6]->setText(QString());
        return;
    }
    // Connected: the clocks change once a second, when the time text does.
    if (lblOption[5]->property(TagProperty).toString() == pcText)
        return;
    lblOption[5]->setProperty(TagProperty, pcText);
    lblOption[5]->setText(pcText);
    // The instrument time is the PC time minus the record's offset. After a clock set the offset
    // is 0, so both clocks show the same text.
    const DateValue instrument(DateValue::fromDateTime(now).value() - m_instrument->SysDateOffset().value());
    // A read that failed since cleared the record and its offset: the clock is known again only by
    // a read, or by a clock set on this connection (whose offset is 0).
    const bool known = m_clockKnown && (m_instrument->CommFlags() != 0 || m_clockSet);
    lblOption[6]->setText(known ? instrument.toGeneralDate() : QString());
}
