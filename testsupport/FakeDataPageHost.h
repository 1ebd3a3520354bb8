#pragma once
// The main window's side of the Data page as tests and benchmarks play it: tool buttons, hand-overs
// and settings saves recorded. The page's questions are scripted with testsupport/ScriptedPrompts.h.

#include "navigator/DataPageHost.h"

#include <QList>
#include <QPair>
#include <QVector>

class FakeHost : public DataPageHost
{
  public:
    bool dirty = true;
    QVector<bool> toolButtons{true, false, true, true, true, true};
    bool toolButtonsDisabled = false;
    int layOuts = 0;
    QList<QPair<qint32, qint32>> opened;
    int saves = 0;
    bool saveSucceeds = true;
    bool sequenceRunning = false;

    bool TreeDirty() const override { return dirty; }
    void setTreeDirty(bool d) override { dirty = d; }
    QVector<bool> DisableToolButtons() override
    {
        toolButtonsDisabled = true;
        return toolButtons;
    }
    void RestoreToolButtons(const QVector<bool> &states) override
    {
        toolButtonsDisabled = false;
        toolButtons = states;
    }
    void LayOut() override { ++layOuts; }
    void OpenLogDetail(qint32 dataType, qint32 seqNo) override { opened << qMakePair(dataType, seqNo); }
    void ShowStoredInstrument(qint32) override {}
    bool SequenceRunning() const override { return sequenceRunning; }
    bool SaveSettings(QString *error) override
    {
        ++saves;
        if (!saveSucceeds && error)
            *error = QStringLiteral("disk full");
        return saveSucceeds;
    }
};
