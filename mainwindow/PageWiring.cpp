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

void PageWiring::SerialNoWritten(const QString &written, bool certain)
{
    m.sequences().SerialNoWritten(written, certain);
}
