#include "download/DownloadPage.h"

#include "download/Lamp.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace
{
// An identity value: framed, on the window background.
void StyleValueLabel(QLabel *label)
{
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Window);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    label->setIndent(4);
}
} // namespace

DownloadPage::DownloadPage(QWidget *parent) : PageFrame(0, parent)
{
    // The frames' heights of the form that the layout keeps: status 612, automatic mode 975.
    fraDown[0] = Make<QGroupBox>(this, N("fraDown", 0), {120, 240, 6192, 612});
    fraDown[1] = Make<QGroupBox>(this, N("fraDown", 1), {6372, 240, 3888, 975});
    fraDown[2] = Make<QGroupBox>(this, N("fraDown", 2), {6372, 1215, 3888, 7485});
    fraDown[3] = Make<QGroupBox>(this, N("fraDown", 3), {120, 6228, 6192, 2472});

    // Status frame: four lamps with their captions.
    const int lampCaptions[4] = {0, 1, 8, 9};
    for (int i = 0; i < 4; ++i) {
        shpStatus[i] = Make<Lamp>(fraDown[0], N("shpStatus", i), {120, 240, 200, 200});
        const double w = lampCaptions[i] == 0 ? 1092 : 852;
        lblStatus[lampCaptions[i]] =
            Make<QLabel>(fraDown[0], N("lblStatus", lampCaptions[i]), {380, 240, w, 252});
    }

    lblTitle0 = Make<QLabel>(this, N("lblTitle", 0), {120, 912, 1500, 225});
    MarkAutoSized(N("lblTitle", 0));
    rtbLog = Make<QTextEdit>(this, QStringLiteral("rtbLog"), {});
    rtbLog->setReadOnly(true);
    rtbLog->setLineWrapMode(QTextEdit::WidgetWidth);

    // Instrument frame: the identity rows in a borderless frame.
    fraDown3Ceneter = Make<QFrame>(fraDown[3], QStringLiteral("fraDown3Ceneter"), {0, 0, 5055, 975});
    const double rowTops[3] = {180, 420, 660};
    for (int r = 0; r < 3; ++r) {
        lblStatus[2 + r] = Make<QLabel>(fraDown3Ceneter, N("lblStatus", 2 + r), {240, rowTops[r], 2000, 255});
        MarkAutoSized(N("lblStatus", 2 + r));
        lblStatus[5 + r] =
            Make<QLabel>(fraDown3Ceneter, N("lblStatus", 5 + r), {2400, rowTops[r], 2415, 255});
        StyleValueLabel(lblStatus[5 + r]);
    }
    picOptionToQuorlex =
        Make<QWidget>(fraDown[3], QStringLiteral("picOptionToQuorlex"), {120, 240, 5055, 330});
    lblStatus[11] = Make<QLabel>(picOptionToQuorlex, N("lblStatus", 11), {0, 30, 2655, 255});
    txtSuffix = Make<QLineEdit>(picOptionToQuorlex, QStringLiteral("txtSuffix"), {2700, 0, 2295, 330});

    // Automatic-mode frame; box 2 keeps its place from the form.
    for (int i = 0; i < 2; ++i)
        chkAutoLoad[i] = Make<QCheckBox>(fraDown[1], N("chkAutoLoad", i), {120, 240.0 + i * 255, 2412, 195});
    chkAutoLoad[2] = Make<QCheckBox>(fraDown[1], N("chkAutoLoad", 2), {120, 720, 2412, 204});

    for (int i = 0; i < 6; ++i) {
        cmdDown[i] = Make<QPushButton>(fraDown[2], N("cmdDown", i), {120, 240.0 + i * 600, 2400, 480});
        cmdDown[i]->setEnabled(false); // until an instrument connects
    }
    cmdInportDat = Make<QPushButton>(fraDown[2], QStringLiteral("cmdInportDat"), {120, 4440, 2400, 480});
    cmdInportDat->setText(QStringLiteral("LOCAL BIN.DAT IMPORT"));
}

void DownloadPage::FitToCaptions(FormGeometry &geometry,
                                 const std::function<double(const QString &)> &captionWidth)
{
    FitRows(geometry, {N("lblStatus", 2), N("lblStatus", 3), N("lblStatus", 4)},
            {N("lblStatus", 5), N("lblStatus", 6), N("lblStatus", 7)}, captionWidth);
    // A lamp's caption is as wide as its text needs ("シリアルポート" in the Japanese edition); the
    // layout moves the next lamp on when the caption reaches it.
    for (int caption : {0, 1, 8, 9}) {
        const QString name = N("lblStatus", caption);
        TwipsRect &c = geometry[name];
        c.W = qMax(Design().value(name).W, captionWidth(name) + 30);
    }
}
