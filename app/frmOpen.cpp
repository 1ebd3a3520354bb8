/*
 * Builds and drives the splash window. The constructor makes the card's labels and a 500 ms timer.
 * FormLoad takes the running-copy mark, sets the work folder, switches and labels, then lays out
 * and centres the card. FormActivate waits for TicksBeforeMain ticks, builds the main window while
 * relaying its load notices to the card, and hands it over. Layout works in twips, converted to
 * pixels at the window's logical dpi.
 */
#include "app/frmOpen.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProgramSwitches.h"
#include "core/Twips.h"
#include "app/CommandLineSwitches.h"
#include "core/LanguageCode.h"
#include "link/TickSource.h"
#include "widgets/ScreenPrompts.h"
#include "mainwindow/ToolIcons.h"
#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace
{
QFont Arial(double points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Bold labels with a translucent background, so the frame shows through; vertical centring is
// always added to the given horizontal alignment.
QLabel *TextLabel(QWidget *parent, const char *name, const QString &text, double points, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(Arial(points, true));
    label->setAlignment(align | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// A label without text that is a solid colour bar; autoFillBackground is needed, or the palette's
// Window colour would not be painted.
QLabel *Bar(QWidget *parent, int index, const QColor &colour)
{
    auto *bar = new QLabel(parent);
    bar->setObjectName(QStringLiteral("lblBorder(%1)").arg(index));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, colour);
    bar->setPalette(p);
    return bar;
}
} // namespace

frmOpen::frmOpen(UserPrompts *prompts, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmOpen"));
    setWindowTitle(QStringLiteral("Zarav Ovov Orerur"));
    setFont(Arial(9, false));

    fraOpen = new QFrame(this);
    fraOpen->setObjectName(QStringLiteral("fraOpen"));
    // Routes the frame's events through eventFilter, which answers a double-click with the Pause
    // box.
    fraOpen->installEventFilter(this);

    const QColor red(192, 0, 0);
    lblTitle = TextLabel(fraOpen, "lblTitle", QStringLiteral("VQ-3500 Data Logger"), 16.5, Qt::AlignLeft);
    lblTM = TextLabel(fraOpen, "lblTM", QStringLiteral("TM"), 10.5, Qt::AlignLeft);
    for (QLabel *l : {lblTitle, lblTM}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, red);
        l->setPalette(p);
    }
    lblBorder[0] = Bar(fraOpen, 0, Qt::white);
    lblBorder[1] = Bar(fraOpen, 1, Qt::black);

    imgKelvaro = new QLabel(fraOpen);
    imgKelvaro->setObjectName(QStringLiteral("imgKelvaro"));
    imgKelvaro->setPixmap(ToolIcons::ProductPicture());
    imgKelvaro->setScaledContents(true);

    lblPCs = TextLabel(fraOpen, "lblPCs", QStringLiteral("for Windows"), 13.5, Qt::AlignRight);
    // Version and company stay empty until FormLoad fills them from LanguageCode.
    lblVersion = TextLabel(fraOpen, "lblVersion", QString(), 13.5, Qt::AlignRight);
    lblCompany = TextLabel(fraOpen, "lblCompany", QString(), 13.5, Qt::AlignRight);
    lblFooter =
        TextLabel(fraOpen, "lblFooter",
                  QStringLiteral("Version %1").arg(QStringLiteral(PROJECT_VERSION_TEXT)), 9, Qt::AlignRight);
    lblNotice = TextLabel(fraOpen, "lblNotice", QString(), 9, Qt::AlignRight);
    lblNotice->setWordWrap(true);
    lblNotice->hide();

    // The splash owns this timer; setTickSource may later point m_tmrTimer elsewhere, leaving this
    // one owned but unused.
    m_ownTimer = std::make_unique<TimerTickSource>(500);
    setTickSource(m_ownTimer.get());
}

frmOpen::~frmOpen() = default;

void frmOpen::setTickSource(TickSource *source)
{
    // Drops every connection from the old source to this window, so a replaced source does not
    // keep adding ticks.
    if (m_tmrTimer)
        disconnect(m_tmrTimer, nullptr, this, nullptr);
    m_tmrTimer = source;
    connect(m_tmrTimer, &TickSource::tick, this, [this] { ++m_ticks; });
}

UserPrompts &frmOpen::Prompts()
{
    // Created on first need and reused after that; the given prompts always win.
    if (!m_prompts && !m_ownPrompts)
        m_ownPrompts = std::make_unique<ScreenPrompts>();
    return m_prompts ? *m_prompts : *m_ownPrompts;
}

bool frmOpen::FormLoad(RunningCopy &copy, const QString &commandLine, const QString &markPath)
{
    // Tried before anything else, so a refused second copy leaves the work folder, switches and
    // window untouched.
    if (!copy.TakeMark(markPath)) {
        Prompts().Tell(nullptr, modMain::LoadMessage(LanguageCode::TitleMessage), modMain::LoadMessage(99),
                       QMessageBox::Critical);
        return false;
    }
    Globals::WorkFolder = QDir::currentPath();
    lblVersion->setText(QStringLiteral("P.No.") + LanguageCode::PartNumber());
    lblCompany->setText(LanguageCode::CompanyName());
    // Must follow the label texts, because widths come from their size hints; the centring below
    // then needs the resulting size.
    LayoutSplash();
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect area = s->geometry();
        // Centred on the primary screen: for example, a 1920-pixel-wide screen and a 600-pixel
        // window give a left edge of 660.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CommandLineSwitches switches = ReadSwitches(commandLine);
    ProgramSwitches::SetAtStart({switches.debugMode, switches.modelSwitch});
    return true;
}

std::unique_ptr<frmMain> frmOpen::FormActivate()
{
    // The count restarts here, so ticks received before activation do not shorten the wait.
    m_ticks = 0;
    m_tmrTimer->start();
    {
        // Window messages go on while the splash waits; a "Pause!!" box holds the wait until closed.
        QEventLoop wait;
        // Made after the counting connection in setTickSource, and Qt calls slots in connection
        // order, so m_ticks is already raised when checked; the loop quits on the fifth tick. The
        // connection dies with wait at the end of the block.
        connect(m_tmrTimer, &TickSource::tick, &wait, [this, &wait] {
            if (m_ticks >= TicksBeforeMain)
                wait.quit();
        });
        wait.exec();
    }
    m_tmrTimer->stop();

    auto main = std::make_unique<frmMain>(m_prompts);
    // Notices are relayed only during the main window's load; disconnecting afterwards keeps later
    // LoadNotice signals off the card.
    const QMetaObject::Connection notices = connect(main.get(), &frmMain::LoadNotice, this, &frmOpen::ShowNotice);
    main->FormInitialize();
    const bool loaded = main->FormLoad();
    disconnect(notices);
    // On a failed load, unique_ptr destroys the main window here.
    if (!loaded)
        return nullptr;
    main->ShowWindow();
    main->FormActivate();
    // The main window is shown before the splash closes, so a window stays up throughout the
    // hand-over.
    close();
    QApplication::restoreOverrideCursor();
    return main;
}

double frmOpen::TwipsX() const
{
    // Twips per pixel at the logical dpi; LayoutSplash divides twips by this to get pixels.
    return Twips::perPixel(logicalDpiX());
}

double frmOpen::TwipsY() const
{
    return Twips::perPixel(logicalDpiY());
}

double frmOpen::WidthOf(QLabel *label) const
{
    // Size hints are in pixels; multiplying by twips per pixel gives the twips LayoutSplash works
    // in.
    return label->sizeHint().width() * TwipsX();
}

double frmOpen::HeightOf(QLabel *label) const
{
    return label->sizeHint().height() * TwipsY();
}

void frmOpen::Place(QWidget *w, double left, double top, double width, double height)
{
    const int l = qRound(left / TwipsX());
    const int t = qRound(top / TwipsY());
    // Width and height come from the rounded right and bottom edges rather than a rounded size, so
    // widgets placed edge to edge meet without gap or overlap. For example, at 15 twips per pixel,
    // left 20 and width 180 give pixel left 1 and right 13, so width 12.
    w->setGeometry(l, t, qRound((left + width) / TwipsX()) - l, qRound((top + height) / TwipsY()) - t);
}

void frmOpen::LayoutSplash()
{
    const double pictureW = 180 * TwipsX();
    const double pictureH = 180 * TwipsY();
    // Two lines are reserved even while the notice is hidden, so a notice appearing mid-load never
    // moves the other labels.
    const double noticeH = 2 * lblNotice->fontMetrics().lineSpacing() * TwipsY();
    const double borderTop = 240 + HeightOf(lblTitle) + 60;
    const double windowW = WidthOf(lblCompany) + pictureW + 360;
    // The picture keeps its pixels while the texts grow with the dpi and the edition's font: the
    // right-hand column below the border, the notice's two lines among them, may set the height.
    const double columnH = HeightOf(lblPCs) + 120 + HeightOf(lblVersion) + 60 + noticeH + 120 +
                           HeightOf(lblCompany) + 120 + HeightOf(lblFooter) + 120;
    // The taller of the picture side and the text column wins. At 15 twips per pixel with a
    // 300-twip title, the picture side is 300 + 2700 + 450 = 3450.
    const double windowH = std::max(HeightOf(lblTitle) + pictureH + 450, borderTop + columnH + 120);
    resize(qRound(windowW / TwipsX()), qRound(windowH / TwipsY()));

    // The frame leaves 60 twips free on each side and 120 at the bottom, with its top at the
    // window's top.
    const double frameW = windowW - 120;
    const double frameH = windowH - 120;
    Place(fraOpen, 60, 0, frameW, frameH);

    Place(lblTitle, 240, 240, WidthOf(lblTitle), HeightOf(lblTitle));
    Place(lblTM, 240 + WidthOf(lblTitle) + 120, 240, WidthOf(lblTM), HeightOf(lblTM));
    Place(lblBorder[0], 120, borderTop, frameW - 240, 15);
    Place(lblBorder[1], 120, borderTop + 15, frameW - 240, 15);
    Place(imgKelvaro, 20, 670, pictureW, pictureH);

    // Right-aligns a label so its right edge sits 120 twips inside the frame.
    auto right = [&](QLabel *label, double top) {
        Place(label, frameW - 120 - WidthOf(label), top, WidthOf(label), HeightOf(label));
    };
    right(lblPCs, borderTop);
    right(lblVersion, borderTop + HeightOf(lblPCs) + 120);
    // Footer and company are stacked upward from the frame's bottom, so any extra height opens
    // between the version and the notice.
    const double footerTop = frameH - 120 - HeightOf(lblFooter);
    right(lblFooter, footerTop);
    const double companyTop = footerTop - 120 - HeightOf(lblCompany);
    right(lblCompany, companyTop);
    // Two lines above the company, as wide as it.
    Place(lblNotice, frameW - 120 - WidthOf(lblCompany), companyTop - 120 - noticeH, WidthOf(lblCompany), noticeH);
}

// The load runs without the event loop: the card is painted at once.
void frmOpen::ShowNotice(const QString &text)
{
    lblNotice->setText(text);
    lblNotice->setVisible(!text.isEmpty());
    repaint();
}

bool frmOpen::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the frame's double-click; every other event gets the default
    // handling.
    if (watched == fraOpen && event->type() == QEvent::MouseButtonDblClick) {
        Prompts().Tell(this, QStringLiteral("Pause"), QStringLiteral("Pause!!"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
