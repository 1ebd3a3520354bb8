#include "mainwindow/PageWiring.h"

#include "mainwindow/DownloadSequences.h"
#include "grid/MessageBoxes.h"
#include "mainwindow/frmMain.h"

void PageWiring::AddInfoLog(const QString &text, const QColor &colour)
{
    m.AddInfoLog(text, colour);
}

bool PageWiring::SequenceRunning() const
{
    return m.sequences().Running();
}

QMessageBox::StandardButton PageWiring::Show(QWidget *parent, const Box &box)
{
    MessageBoxes::Request r;
    r.title = box.title;
    r.text = box.text;
    r.icon = box.icon;
    r.buttons = box.buttons;
    return MessageBoxes::Show(parent, r);
}
