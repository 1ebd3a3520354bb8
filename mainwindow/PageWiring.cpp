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

bool PageWiring::SerialNoToBeWritten(const QString &written)
{
    return m.sequences().SerialNoToBeWritten(written);
}

void PageWiring::SerialNoWritten(const QString &written, bool acknowledged)
{
    m.sequences().SerialNoWritten(written, acknowledged);
}
