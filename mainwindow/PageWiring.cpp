/*
 * Passes the Option page's host calls to the main window. The log line goes to frmMain itself, and
 * each sequence query goes to its download sequences object, so this class keeps no state beyond
 * the reference.
 */
#include "mainwindow/PageWiring.h"

#include "download/DownloadSequences.h"
#include "mainwindow/frmMain.h"

void PageWiring::AddInfoLog(const QString &text, const QColor &colour)
{
    m.AddInfoLog(text, colour);
}

bool PageWiring::SequenceRunning() const
{
    return m.sequences().Running();
}

bool PageWiring::InstrumentReadOnThisConnection() const
{
    return m.sequences().InstrumentReadOnThisConnection();
}

bool PageWiring::SettingsReadOnThisConnection()
{
    return m.sequences().SettingsReadOnThisConnection();
}

bool PageWiring::InstrumentToBeWritten(const std::optional<QString> &newSerialNo)
{
    return m.sequences().InstrumentToBeWritten(newSerialNo);
}

bool PageWiring::SerialNoWritten(const QString &written, bool acknowledged)
{
    return m.sequences().SerialNoWritten(written, acknowledged);
}
