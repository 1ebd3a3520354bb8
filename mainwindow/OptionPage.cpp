/*
 * Builds the Option page's widgets: a frame of display buttons, a frame of identity rows with two
 * clock labels, the command buttons beneath them, and a calibration frame that stays hidden. Make
 * places each widget at the rectangle it is given and names it through N. FitToCaptions then finds
 * the caption and field rows by those names and fits them to their caption widths.
 */
#include "mainwindow/OptionPage.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace
{
// A clock: white, framed, centred text.
void StyleClock(QLabel *label)
{
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    // Without auto-fill, the white Window colour set below would not be painted behind the clock
    // text.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::white);
    label->setPalette(p);
    label->setAlignment(Qt::AlignCenter);
}
} // namespace

OptionPage::OptionPage(QWidget *parent) : PageFrame(5, parent)
{
    fraOption[0] = Make<QGroupBox>(this, N("fraOption", 0), {120, 240, 3096, 7938});
    fraOptionCenter0 = Make<QFrame>(fraOption[0], QStringLiteral("fraOptionCenter0"), {0, 0, 2055, 3135});
    cmdOptionDisp[0] = Make<QPushButton>(fraOptionCenter0, N("cmdOptionDisp", 0), {0, 0, 2052, 252});
    // Buttons 1 to 4 sit 360 apart below button 0, at tops 360, 720, 1080 and 1440, and start
    // hidden.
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
    // This combo box has the same left and top as txtOption(1), so it lies over that line edit.
    cmbStation = Make<QComboBox>(fraOptionCenter1, QStringLiteral("cmbStation"), {2280, 360, 3495, 345});
    txtOption[2] = Make<QLineEdit>(fraOptionCenter1, N("txtOption", 2), {2280, 720, 3495, 330});

    lblOption[7] = Make<QLabel>(fraOptionCenter1, N("lblOption", 7), {0, 1110, 2655, 252});
    cmbInterval = Make<QComboBox>(fraOptionCenter1, QStringLiteral("cmbInterval"), {2280, 1080, 3495, 345});
    lblOption[8] = Make<QLabel>(fraOptionCenter1, N("lblOption", 8), {0, 1470, 2655, 252});
    // The casts give the braced list a single element type for the loop.
    for (QWidget *w : {static_cast<QWidget *>(lblOption[7]), static_cast<QWidget *>(cmbInterval),
                       static_cast<QWidget *>(lblOption[8])})
        w->hide();

    lblOption[3] = Make<QLabel>(fraOptionCenter1, N("lblOption", 3), {0, 1920, 1695, 255});
    lblOption[5] = Make<QLabel>(fraOptionCenter1, N("lblOption", 5), {2280, 1920, 2535, 255});
    lblOption[4] = Make<QLabel>(fraOptionCenter1, N("lblOption", 4), {0, 2280, 1695, 255});
    lblOption[6] = Make<QLabel>(fraOptionCenter1, N("lblOption", 6), {2280, 2280, 2535, 255});
    StyleClock(lblOption[5]);
    StyleClock(lblOption[6]);

    // The buttons are 1700 apart from 3336, giving lefts of 3336, 5036, 6736 and 8436. Only
    // buttons 0 and 1 stay visible.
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
}

void OptionPage::FitToCaptions(FormGeometry &geometry,
                               const std::function<double(const QString &)> &captionWidth)
{
    // Fits the three identity captions against their fields, where cmbStation is listed with
    // txtOption(1) because they share the second row. Then it fits the two clock captions against
    // the clock labels.
    FitRows(geometry, {N("lblOption", 0), N("lblOption", 1), N("lblOption", 2)},
            {N("txtOption", 0), N("txtOption", 1), QStringLiteral("cmbStation"), N("txtOption", 2)},
            captionWidth);
    FitRows(geometry, {N("lblOption", 3), N("lblOption", 4)}, {N("lblOption", 5), N("lblOption", 6)},
            captionWidth);
}
