// The hidden Get and Save command of the Download page, and the A/D listing of the factory mode.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "download/DownloadHost.h"
#include "widgets/InfoLogColour.h"
#include "settings/SettingRecordFile.h"

namespace
{
constexpr int SettingRecordFailed = 9510;
constexpr int AnalogHeading = 9511;
constexpr int AnalogChannels = 8;
} // namespace

// The buttons stay locked while the instrument information is read in the progress window; if the
// read fails they are unlocked and no setting record is written.
void DownloadSequences::GetAndSave()
{
    m.LockDownloadButtons();
    OpenProgressWindow();
    const bool read = DownloadInstrumentInfo();
    m.CloseProgress();
    if (!read) {
        m.UnlockDownloadButtons();
        return;
    }
    // Every download button is enabled only when the instrument was read on this connection;
    // otherwise the buttons are just unlocked.
    if (InstrumentReadOnThisConnection())
        m.EnableAllDownloadButtons();
    else
        m.UnlockDownloadButtons();
    QString error;
    const QString path =
        SettingRecordFile::PathFor(Globals::WorkFolder, Globals::Settings.FactoryRecordSuffix);
    // On failure the record is not retried; the error text goes into the failure line.
    if (!SettingRecordFile::AppendSettingRecord(path, m.ConnectedInstrument(), &error))
        m.AddInfoLog(modMain::LoadMessage(SettingRecordFailed, error), InfoLogColour::Failure);
}

void DownloadSequences::ShowAnalogValues()
{
    // Outside the factory mode nothing is listed.
    if (!FactoryMode)
        return;
    m.AddInfoLog(modMain::LoadMessage(AnalogHeading), InfoLogColour::Analog);
    for (int i = 0; i < AnalogChannels; ++i) {
        // The value is divided by 1000 and shown to three decimals: 2500 shows as "2.500V".
        const double volts = m.ConnectedInstrument().AnalogValue(i) / 1000.0;
        m.AddInfoLog(QString::number(volts, 'f', 3) + QLatin1Char('V'), InfoLogColour::Analog);
    }
}
