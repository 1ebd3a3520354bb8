// The Calibration History page's delete command: one instrument's latest calibration removed behind
// the deletion password, then the page's list read again.

#include "mainwindow/frmMain.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/StoreReads.h"
#include "grid/Grid.h"
#include "mainwindow/DataPageLink.h"
#include "navigator/frmPassword.h"
#include "settings/CalHistoryDeletion.h"
#include "settings/CalHistoryPage.h"
#include "widgets/UserPrompts.h"

#include <QAction>
#include <QMenu>

void frmMain::WireCalHistoryPage()
{
    connect(m_calHistory->mnuHistDel, &QAction::triggered, this, &frmMain::mnuHistDel_Click);
    connect(m_calHistory->vfgHistory, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_calHistory->SelectedSeqNo())
            m_prompts->PopUpMenu(*m_calHistory->mnuHistDels, m_calHistory->vfgHistory->mapToGlobal(at));
    });
}

void frmMain::mnuHistDel_Click()
{
    // The row is taken once, before the password: what is deleted is what was chosen.
    const std::optional<qint32> seqNo = m_calHistory->SelectedSeqNo();
    if (!seqNo)
        return;
    // A download that runs waits for nothing the user must answer: the password window would hold it,
    // and the store it writes would hold the deletion. Asked again once it has ended.
    if (StoreReads::DownloadRunning()) {
        m_prompts->Notify(this, {modMain::LoadMessage(9751), modMain::LoadMessage(9968), QMessageBox::Information});
        return;
    }
    // The password is the one question asked: the right one deletes at once.
    if (!frmPassword::Ask(*m_prompts, *m_dataLink, this))
        return;
    Db db;
    QString error;
    const bool deleted = db.Open(Globals::DatabasePath) ? DeleteLatestCalibration(db, *seqNo, &error)
                                                        : (error = db.LastError(), false);
    db.Close();
    if (!deleted)
        m_prompts->Tell(this, modMain::LoadMessage(9751), modMain::LoadMessage(9752, error), QMessageBox::Critical);
    ShowCalHistory();
}
