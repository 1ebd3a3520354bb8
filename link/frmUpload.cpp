/*
 * Runs the modeless busy window: Load reads the busy state once to pick caption, text and Cancel
 * button, then sizes and centres the window, starts the running bar and a 500 ms timer that keeps
 * it raised; Unload undoes that. Progress texts pass through setLabelText, which draws at most one
 * per interval and holds the latest in m_waitingText behind the single-shot m_textWait. The Cancel
 * button, also pressed by Esc, sets the link's cancel flag, logs it and disables itself. Sizes are
 * given in twips and turned into pixels by the logical DPI.
 */
#include "link/frmUpload.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/SharedHelpers.h"
#include "core/Twips.h"
#include "link/uclTnif.h"
#include "widgets/BusyBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace
{
constexpr int BusyBarHeightPx = 64;
constexpr int MarginTw = 60;
constexpr int LabelHeightTw = 612;
constexpr int WidthPx = 288;
constexpr int WidthExtraTw = 240;

// Caption and label message, and whether the Cancel button shows, by the busy state.
struct BusyTexts {
    int message;
    bool cancel;
};

// Unknown states, 0 among them, fall to the default of message 6004 with no Cancel button; 5, 6
// and 7 share one entry.
BusyTexts textsFor(int busyState)
{
    switch (busyState) {
    case 1:
        return {6001, true};
    case 2:
        return {6001, false};
    case 3:
        return {6002, false};
    case 4:
        return {6003, false};
    case 5:
    case 6:
    case 7:
        return {6004, true};
    case 8:
        return {6058, false};
    default:
        return {6004, false};
    }
}
} // namespace

frmUpload::frmUpload(uclTnif *link, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_link(link)
{
    setWindowTitle(QStringLiteral("Now Upload"));
    setModal(false);

    amnUpload = new BusyBar(this);
    amnUpload->setTextVisible(false);
    // A range of 0 to 1 keeps the bar still; Load switches it to 0 to 0 for the running display.
    amnUpload->setRange(0, 1);

    lblUpload = new QLabel(QStringLiteral("Now Uploading."), this);
    lblUpload->setAlignment(Qt::AlignCenter);
    lblUpload->setFont(QFont(QStringLiteral("Arial"), 10));
    lblUpload->setWordWrap(true);

    cmdUpload = new QPushButton(QStringLiteral("Now Download"), this);
    cmdUpload->setAutoDefault(false);
    connect(cmdUpload, &QPushButton::clicked, this, &frmUpload::cmdUpload_Click);

    tmrInter = new QTimer(this);
    tmrInter->setInterval(500);
    connect(tmrInter, &QTimer::timeout, this, &frmUpload::tmrInter_Timer);

    m_textWait = new QTimer(this);
    m_textWait->setSingleShot(true);
    m_textWait->setTimerType(Qt::PreciseTimer);
    connect(m_textWait, &QTimer::timeout, this, &frmUpload::showWaitingText);

    lblUpload->setGeometry(0, twipsY(840), twipsX(3732), twipsY(LabelHeightTw));
}

void frmUpload::Load()
{
    // Every public entry calls Load, so a second call must change nothing; the Canceled flag is
    // reset only here.
    if (m_loaded)
        return;
    m_loaded = true;
    applyCommonFont();
    // Texts come before fitLabel and sizeAndCentre because the Cancel button's visibility set here
    // picks the height factor.
    applyBusyStateTexts();
    m_canceled = false;
    cmdUpload->setEnabled(true);
    fitLabel();
    sizeAndCentre();
    amnUpload->setRange(0, 0); // busy: the bar runs until the window is unloaded
    applyCommonFont();
    tmrInter->start();
}

void frmUpload::Unload()
{
    if (!m_loaded)
        return;
    tmrInter->stop();
    dropWaitingText();
    // Invalidating the clock makes the first text after the next load draw at once.
    m_textShown.invalidate();
    amnUpload->setRange(0, 1);
    hide();
    m_loaded = false;
}

void frmUpload::ShowModeless()
{
    Load();
    show();
}

void frmUpload::setCaption(const QString &text)
{
    Load();
    setWindowTitle(text);
}

void frmUpload::setLabelText(const QString &text)
{
    Load();
    // With no text drawn since load, since equals the interval and the text draws now. Example at
    // 80 ms: drawn 30 ms ago, the text waits 50 ms; a later call within that wait only replaces
    // m_waitingText and does not restart the timer.
    const qint64 since = m_textShown.isValid() ? m_textShown.elapsed() : m_textInterval;
    if (since >= m_textInterval) {
        showText(text);
        return;
    }
    m_waitingText = text;
    if (!m_textWait->isActive())
        m_textWait->start(int(m_textInterval - since));
}

QString frmUpload::labelText() const
{
    // While a text waits, callers see that text rather than the one on screen.
    return m_textWait->isActive() ? m_waitingText : lblUpload->text();
}

// Drawn at once: a sequence may hold the window's events for a while after it (a store's commit).
void frmUpload::showText(const QString &text)
{
    dropWaitingText();
    lblUpload->setText(text);
    // The window is resized only when a wrapped text changed the label's height.
    if (fitLabel())
        sizeAndCentre();
    lblUpload->repaint();
    m_textShown.start();
}

void frmUpload::showWaitingText()
{
    // A copy: the drawing empties what waited.
    const QString text = m_waitingText;
    showText(text);
}

void frmUpload::dropWaitingText()
{
    m_textWait->stop();
    m_waitingText.clear();
}

void frmUpload::reject()
{
    // Replaces QDialog's Esc handling, which would close the window; a hidden or disabled button
    // makes Esc do nothing.
    if (cmdUpload->isVisibleTo(this) && cmdUpload->isEnabled())
        cmdUpload->click();
}

void frmUpload::closeEvent(QCloseEvent *event)
{
    // No close box: only the sequence that opened the window closes it (Unload).
    event->ignore();
}

void frmUpload::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void frmUpload::cmdUpload_Click()
{
    // A block's text on its way would say the read goes on.
    dropWaitingText();
    lblUpload->setText(modMain::LoadMessage(6006));
    // m_link is a QPointer, so a destroyed link is skipped and only the window's own state
    // changes.
    if (m_link) {
        m_link->setCancel(true);
        m_link->AddLog(QStringLiteral("= User Cancel ="));
    }
    m_canceled = true;
    cmdUpload->setEnabled(false);
}

void frmUpload::tmrInter_Timer()
{
    // Keeps the window in front of the main window while a sequence runs.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void frmUpload::applyCommonFont()
{
    const SettingsFont &common = Globals::Settings.Font;
    if (common.Name.isEmpty())
        return;
    QFont source(common.Name);
    if (common.Size > 0)
        source.setPointSizeF(common.Size);
    source.setBold(common.Bold);
    source.setItalic(common.Italic);
    source.setUnderline(common.Underline);
    for (QWidget *w : {static_cast<QWidget *>(lblUpload), static_cast<QWidget *>(cmdUpload)}) {
        QFont font = w->font();
        modMain::CopyFont(font, source);
        w->setFont(font);
    }
}

void frmUpload::applyBusyStateTexts()
{
    const BusyTexts texts = textsFor(m_busyState);
    const QString text = modMain::LoadMessage(texts.message);
    setWindowTitle(text);
    lblUpload->setText(text);
    cmdUpload->setVisible(texts.cancel);
    if (texts.cancel)
        cmdUpload->setText(modMain::LoadMessage(6005));
}

// The label takes as many lines as its text wraps into, never fewer than it was drawn with. True when
// its height changed.
bool frmUpload::fitLabel()
{
    // At 96 dpi, 240 twips are 16 px and 60 are 4 px, so the label is 288 + 16 - 8 = 296 px wide.
    const int innerWidth = WidthPx + twipsX(WidthExtraTw) - 2 * twipsX(MarginTw);
    const int height = qMax(twipsY(LabelHeightTw), lblUpload->heightForWidth(innerWidth));
    if (height == lblUpload->height())
        return false;
    lblUpload->resize(innerWidth, height);
    return true;
}

void frmUpload::sizeAndCentre()
{
    // The window as drawn for a label of its drawn height, taller by what a longer text needs.
    const int drawnLabel = twipsY(LabelHeightTw);
    const int width = WidthPx + twipsX(WidthExtraTw);
    const double factor = cmdUpload->isVisibleTo(this) ? 2.6 : 2.0;
    // At 96 dpi the drawn label is about 41 px; with the button the height is 64 + 107 = 171 px,
    // without it 64 + 82 = 146 px, plus any rows a longer text added.
    const int height = BusyBarHeightPx + qRound(factor * drawnLabel) + (lblUpload->height() - drawnLabel);
    setFixedSize(width, height);
    // Centred on the whole geometry of the window's screen, or of the primary screen while the
    // window has none.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
    }
    layoutControls();
}

void frmUpload::layoutControls()
{
    const int margin = twipsX(MarginTw);
    const int innerWidth = width() - 2 * margin;
    amnUpload->setGeometry(margin, twipsY(MarginTw), innerWidth, BusyBarHeightPx);
    const int labelTop = amnUpload->geometry().bottom() + 1 + twipsY(MarginTw);
    lblUpload->setGeometry(margin, labelTop, innerWidth, lblUpload->height());
    if (cmdUpload->isVisibleTo(this)) {
        const int top = labelTop + lblUpload->height() + twipsY(MarginTw);
        // The button takes what remains below the label less two margins, never a negative height.
        const int buttonHeight = height() - labelTop - lblUpload->height() - twipsY(2 * MarginTw);
        cmdUpload->setGeometry(margin, top, innerWidth, qMax(0, buttonHeight));
    }
}

int frmUpload::twipsX(int twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

int frmUpload::twipsY(int twips) const
{
    return Twips::toPixels(twips, logicalDpiY());
}
