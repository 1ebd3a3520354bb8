#pragma once

#include <QDialog>
#include <QtGlobal>

class QComboBox;
class QLabel;
class QPushButton;

// The printer choice: a small window listing the printers collection with the current printer
// preselected. OK chooses the selected entry; Cancel, Esc and the close box choose nothing.
class frmSetPrinter : public QDialog
{
    Q_OBJECT
  public:
    explicit frmSetPrinter(QWidget *parent = nullptr);

    // The index chosen at the last use within this run: the selected entry after OK (-1 when none
    // is selected), -1 after Cancel, Esc or the close box; 0 before the first use.
    static qint16 SelNo();

    QLabel *lblTitle;
    QComboBox *cmbList;
    QPushButton *cmdOk;
    QPushButton *cmdCan;

  protected:
    void done(int result) override;
};
