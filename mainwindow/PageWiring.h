#pragma once

#include "settings/OptionPage.h"

class frmMain;

// What the Option page asks of the main window: the information log and the running sequence.
class PageWiring : public OptionPageHost
{
  public:
    explicit PageWiring(frmMain &main) : m(main) {}

    void AddInfoLog(const QString &text, const QColor &colour) override;
    bool SequenceRunning() const override;
    bool InstrumentReadOnThisConnection() const override;
    bool SettingsReadOnThisConnection() override;
    bool InstrumentToBeWritten(const std::optional<QString> &newSerialNo) override;
    bool SerialNoWritten(const QString &written, bool acknowledged) override;

  private:
    frmMain &m;
};
