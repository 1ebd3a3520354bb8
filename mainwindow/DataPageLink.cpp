#include "mainwindow/DataPageLink.h"

#include "mainwindow/frmMain.h"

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

void DataPageLink::OpenLogDetail(qint32 dataType, qint32 seqNo)
{
    m.OpenLogDetail(dataType, seqNo);
}

void DataPageLink::ShowStoredInstrument(qint32 seqNo)
{
    m.StoredInstrument.LoadDatabase(seqNo);
    m.ShowingStoredInstrument = true;
    m.ShowPage(1);
    m.ShowingStoredInstrument = false;
}

bool DataPageLink::SaveSettings(QString *error)
{
    return m.SaveSettings(error);
}
