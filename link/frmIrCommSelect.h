#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The choice among several USB adapter ports. OK writes modAddLib::PortChoice (the selected entry's
// position, 1-based); closing the window otherwise leaves it as it was.
class frmIrCommSelect : public QDialog
{
    Q_OBJECT
  public:
    explicit frmIrCommSelect(QWidget *parent = nullptr);

    // Fills the list in the given order and selects the first entry.
    void SetPorts(const QStringList &ports);

    QLabel *Label1;
    QComboBox *cmbIrComm;
    QPushButton *cmdOK;

  private:
    void cmdOK_Click();
};
