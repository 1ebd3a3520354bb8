/*
 * Answers the Data page's host calls by handing them to the main window it was built with. Only
 * the tool-button pair and ShowStoredInstrument do work of their own.
 */
#include "mainwindow/DataPageLink.h"

#include "mainwindow/frmMain.h"
#include "download/DownloadSequences.h"
#include "widgets/UserPrompts.h"
#include "core/Messages.h"

#include <QToolButton>

bool DataPageLink::TreeDirty() const
{
    return m.TreeDirty();
}

void DataPageLink::setTreeDirty(bool dirty)
{
    m.setTreeDirty(dirty);
}

// Records each of the six instrument buttons' enabled state before disabling it, so
// RestoreToolButtons can put back exactly what was enabled.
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
    // The loop is bounded by both six and the list's size, so a shorter list leaves the remaining
    // buttons as they are.
    for (int i = 0; i < 6 && i < states.size(); ++i)
        m.cmdInst(i)->setEnabled(states.at(i));
}

void DataPageLink::LayOut()
{
    m.FormResize();
}

void DataPageLink::OpenLogDetail(qint32 dataType, qint32 seqNo)
{
    m.OpenLogDetail(dataType, seqNo);
}

void DataPageLink::ShowStoredInstrument(qint32 seqNo)
{
    QString error;
    // A failed load shows a warning carrying the loader's error and returns. The instrument is
    // shown only after a successful load.
    if (!m_storedInstrument.LoadDatabase(seqNo, &error)) {
        m.prompts().Tell(&m, modMain::LoadMessage(5360), modMain::LoadMessage(9450, error), QMessageBox::Warning);
        return;
    }
    m.ShowStoredInstrument(m_storedInstrument);
}

bool DataPageLink::SaveSettings(QString *error)
{
    return m.SaveSettings(error);
}

bool DataPageLink::SequenceRunning() const
{
    return m.sequences().Running();
}
