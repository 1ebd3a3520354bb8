#pragma once

#include "core/clsInstrument.h"
#include "navigator/DataPageHost.h"

class frmMain;

// The main window's side of the Data page: its state, tool buttons and pages.
class DataPageLink : public DataPageHost
{
  public:
    explicit DataPageLink(frmMain &main) : m(main) {}

    bool TreeDirty() const override;
    void setTreeDirty(bool dirty) override;
    QVector<bool> DisableToolButtons() override;
    void RestoreToolButtons(const QVector<bool> &states) override;
    void LayOut() override;
    void OpenLogDetail(qint32 dataType, qint32 seqNo) override;
    void ShowStoredInstrument(qint32 seqNo) override;
    bool SaveSettings(QString *error) override;
    bool SequenceRunning() const override;

  private:
    frmMain &m;
    // The instrument of the stored log last shown; a log without a head row leaves it as it was.
    clsInstrument m_storedInstrument;
};
