/*
 * A fixed-size tool dialog that lists the printer device names in a combo box, preselects the
 * current printer, and records the chosen index when it closes. The constructor names the
 * controls, places them by twips, sizes the window from how far the font moved the buttons, and
 * then fills the list. Every way of closing passes through done(), which writes the shared index.
 * SelNo reads that index statically, so it still answers after the dialog is gone, and it reflects
 * only the most recent close.
 */
#include "print/frmSetPrinter.h"

#include "core/Twips.h"
#include "widgets/CommonFont.h"
#include "widgets/TwipsPlacement.h"
#include "print/Printers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace
{
// A function-local static shared by every instance of the dialog; it is created on first use with
// 0, which is what SelNo answers before any dialog has closed.
qint16 &ChosenIndex()
{
    static qint16 selNo = 0;
    return selNo;
}
} // namespace

frmSetPrinter::frmSetPrinter(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      lblTitle(new QLabel(QStringLiteral("Printer"), this)), cmbList(new QComboBox(this)),
      cmdOk(new QPushButton(QStringLiteral("OK"), this)), cmdCan(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmSetPrinter"));
    setWindowTitle(QStringLiteral("Printer List"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    cmbList->setObjectName(QStringLiteral("cmbList"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCan->setObjectName(QStringLiteral("cmdCan"));
    lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmdOk->setDefault(true);
    // Both buttons go through accept/reject, so their result reaches the done override like Esc
    // and the close box do.
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCan, &QPushButton::clicked, this, &QDialog::reject);

    ApplyCommonFont(this);
    // Heights follow the font; the window grows by what its contents grew.
    const FormGeometry places = {{QStringLiteral("lblTitle"), {0, 120, 972, 252}},
                                 {QStringLiteral("cmbList"), {1080, 120, 3012, 276}},
                                 {QStringLiteral("cmdOk"), {360, 480, 1452, 372}},
                                 {QStringLiteral("cmdCan"), {1920, 480, 1452, 372}}};
    const FormGeometry fitted = TwipsPlacement::Place(TwipsPlacement::NamedControls(this), places,
                                                      Twips::perPixel(Twips::screenDpiX()),
                                                      Twips::perPixel(Twips::screenDpiY()));
    // This is how far the bottom of cmdOk moved from its designed bottom of 480 + 372 = 852 twips;
    // for example, a fitted top of 480 and height of 420 gives 48, and the window becomes 918
    // twips high.
    const double grown = fitted.value(QStringLiteral("cmdOk")).T + fitted.value(QStringLiteral("cmdOk")).H - (480 + 372);
    setFixedSize(Twips::toScreenPixelsX(4200), Twips::toScreenPixelsY(870 + grown));
    // The list: every printer of the collection; the current one selected (the last of equal names).
    const QStringList names = Printers::DeviceNames();
    const QString current = Printers::CurrentDeviceName();
    cmbList->addItems(names);
    // When the current name is missing from the list, lastIndexOf gives -1 and the combo shows no
    // selection, so OK then records -1.
    cmbList->setCurrentIndex(static_cast<int>(names.lastIndexOf(current)));
}

qint16 frmSetPrinter::SelNo()
{
    return ChosenIndex();
}

// OK takes the selected entry; Cancel, Esc and the close box all arrive here as a rejection.
void frmSetPrinter::done(int result)
{
    // The index is stored before QDialog::done runs, so it is already set when exec() returns to
    // the caller.
    ChosenIndex() = result == QDialog::Accepted ? static_cast<qint16>(cmbList->currentIndex()) : qint16(-1);
    QDialog::done(result);
}
