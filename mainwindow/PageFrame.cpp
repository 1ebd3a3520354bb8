/*
 * Names each page frame after its page index and builds names such as "cmdOption(2)".
 */
#include "mainwindow/PageFrame.h"

PageFrame::PageFrame(int index, QWidget *parent)
    : QGroupBox(parent)
    , m_index(index)
{
    setObjectName(MainLayout::PageName(index));
}

QString PageFrame::N(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}
