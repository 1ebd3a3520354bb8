/*
 * A fixed-size modal dialog that lists port names in a non-editable combo box; SetPorts fills it,
 * and OK stores the picked position, counted from one, in modAddLib::PortChoice before accepting.
 */
#include "link/frmIrCommSelect.h"

#include "link/modAddLib.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmIrCommSelect::frmIrCommSelect(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Label1(new QLabel(QStringLiteral("Select IrCOMM"), this)), cmbIrComm(new QComboBox(this)),
      cmdOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("frmIrCommSelect"));
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbIrComm->setObjectName(QStringLiteral("cmbIrComm"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    setWindowTitle(QStringLiteral("IrCOMM"));
    setModal(true);
    cmbIrComm->setEditable(false);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(cmbIrComm);
    layout->addWidget(cmdOK);
    // SetFixedSize makes the layout hold the window at its size hint, so the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(242);

    connect(cmdOK, &QPushButton::clicked, this, &frmIrCommSelect::cmdOK_Click);
}

void frmIrCommSelect::SetPorts(const QStringList &ports)
{
    cmbIrComm->clear();
    cmbIrComm->addItems(ports);
    if (!ports.isEmpty())
        cmbIrComm->setCurrentIndex(0);
}

void frmIrCommSelect::cmdOK_Click()
{
    // The index is zero-based, so the second entry stores 2; with an empty list currentIndex() is
    // -1 and 0 is stored.
    modAddLib::PortChoice = qint16(cmbIrComm->currentIndex() + 1);
    accept();
}
