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

void PageWiring::SerialNoWritten(const QString &written, bool certain)
{
    m.sequences().SerialNoWritten(written, certain);
}
