#include "mainwindow/DataPageLink.h"

#include "link/frmUpload.h"
#include "download/DownloadSequences.h"
#include "widgets/MessageBoxes.h"
#include "mainwindow/frmMain.h"
#include "core/Messages.h"
#include "settings/InstrumentsPage.h"

#include <QApplication>
#include <QFileDialog>
#include <QToolButton>

bool DataPageLink::TreeDirty() const
{
    return m.TreeDirty;
}

void DataPageLink::setTreeDirty(bool dirty)
{
    m.TreeDirty = dirty;
}

QVector<bool> DataPageLink::DisableToolButtons()
{
    QVector<bool> states;
    for (int i = 0; i < 6; ++i) {
        states << m.cmdInst(i)->isEnabled();
        m.cmdInst(i)->setEnabled(false);
    }
    return states;
}

void DataPageLink::RestoreToolButtons(const QVector<bool> &states)
{
    for (int i = 0; i < 6 && i < states.size(); ++i)
        m.cmdInst(i)->setEnabled(states.at(i));
}

void DataPageLink::LayOut()
{
    m.FormResize();
}

QMessageBox::StandardButton DataPageLink::ShowBox(const Box &box)
{
    return MessageBoxes::Show(&m, {box.title, box.text, box.icon, box.buttons});
}

QString DataPageLink::SaveFileName(const QString &proposed, const QString &filter)
{
    if (m.SaveFileDialog)
        return m.SaveFileDialog(proposed, filter);
    // The dialog asks before it replaces a file and takes only a folder that exists.
    return QFileDialog::getSaveFileName(&m, QString(), proposed, filter);
}

void DataPageLink::BeginFileWriting()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m.sequences().Upload().Load();
    m.sequences().Upload().ShowModeless();
}

void DataPageLink::EndFileWriting()
{
    m.sequences().Upload().Unload();
    QApplication::restoreOverrideCursor();
}

QString DataPageLink::LastExportPath() const
{
    return m.LastExportPath;
}

void DataPageLink::setLastExportPath(const QString &path)
{
    m.LastExportPath = path;
}

void DataPageLink::OpenLogDetail(qint32 dataType, qint32 seqNo)
{
    m.OpenLogDetail(dataType, seqNo);
}

void DataPageLink::ShowStoredInstrument(qint32 seqNo)
{
    QString error;
    if (!m.StoredInstrument.LoadDatabase(seqNo, &error)) {
        ShowBox({modMain::LoadMessage(5360), modMain::LoadMessage(9450, error), QMessageBox::Warning,
                 QMessageBox::Ok});
        return;
    }
    m.ShowingStoredInstrument = true;
    m.instrumentsPage()->ShowInstrumentPage(m.StoredInstrument);
    m.ShowPage(1);
    m.ShowingStoredInstrument = false;
}

bool DataPageLink::SaveSettings(QString *error)
{
    return m.SaveSettings(error);
}
