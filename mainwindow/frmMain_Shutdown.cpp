// The main window's close request and unload, the settings save, and the reset after a power off.

#include "mainwindow/frmMain.h"

#include "core/Colour.h"
#include "core/FileSave.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SettingsFile.h"
#include "download/AutoLoadBoxes.h"
#include "download/DownloadSequences.h"
#include "navigator/DataPage.h"
#include "download/DownloadPage.h"
#include "link/frmUpload.h"
#include "widgets/UserPrompts.h"
#include "settings/OptionPage.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

bool frmMain::FormQueryUnload()
{
    // Locked while the manual power off runs and while the Data page rebuilds its tree.
    if (!cmdInst(5)->isEnabled())
        return false;
    if (!m_prompts->AskYesNo(this, UserPrompts::AppTitle(), modMain::LoadMessage(5373)))
        return false;
    if (!MayEndWithMarksInMemory())
        return false;
    m_tmrInter.stop();
    return true;
}

// A logger whose only copy of its logs no record could keep is forgotten at the end: the user may stay,
// free a record (disk space, a lock another program holds) and let the mark be written at the next chance.
bool frmMain::MayEndWithMarksInMemory()
{
    if (!sequences().HoldsMarksOnlyInMemory())
        return true;
    const QStringList kept = TryMarksInMemoryOnceMore();
    if (kept.isEmpty())
        return true;
    // One instrument is spoken of as one, several each on its own.
    const int text = kept.size() == 1 ? 9995 : 9965;
    const UserPrompts::Box question{UserPrompts::AppTitle(), modMain::LoadMessage(text, kept.join(QStringLiteral(", "))),
                                    QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    const bool ends = m_prompts->ShowBox(this, question) == QMessageBox::Yes;
    sequences().EndAnsweredWithMarksInMemory(kept, ends);
    return ends;
}

// Each record's lock may hold this up to two seconds, the window's events running: a notice says why
// nothing else happens, and Exit is locked meanwhile.
QStringList frmMain::TryMarksInMemoryOnceMore()
{
    ProgressScope notice(*m_prompts, this);
    progressWindow().setLabelText(modMain::LoadMessage(9980));
    QToolButton *exit = cmdInst(5);
    exit->setEnabled(false);
    const QStringList kept = sequences().MarksOnlyInMemory();
    exit->setEnabled(true);
    return kept;
}

void frmMain::FormUnload()
{
    m_link.setTimerEnabled(false);
    QString error;
    // The settings file as it was stays in place; the user learns why the new one is not there.
    if (!SaveSettings(&error))
        m_prompts->Tell(this, UserPrompts::AppTitle(),
                        FileSave::FailureText(SettingsFile::Path(Globals::WorkFolder), error), QMessageBox::Warning);
    m_lock.Release();
    m_unloaded = true;
}

void frmMain::StoreSettingsWindowValues()
{
    SettingsWindowValues &w = Globals::Settings.Window;
    // A minimised window is kept as its normal window: started minimised it could not be reached,
    // and without a window manager it would never be laid out.
    const bool minimised = isMinimized();
    w.WindowState = minimised ? 0 : isMaximized() ? 2 : 0;
    const QSize inner = minimised && normalGeometry().isValid() ? normalGeometry().size() : size();
    const QSize frame = isVisible() && !minimised ? frameGeometry().size() - size() : QSize(0, 0);
    w.Width = float((inner.width() + frame.width()) * TwipsPerPixelX());
    w.Height = float((inner.height() + frame.height()) * TwipsPerPixelY());
    for (int i = 0; i < 3; ++i)
        w.DataSelect[i] = dataPage()->chkLog[i]->isChecked();
}

bool frmMain::SaveSettings(QString *error)
{
    SettingsRecord &s = Globals::Settings;
    const QFont font = optionPage()->cmdOptionDisp[0]->font();
    s.Font.Name = font.family();
    s.Font.Size = float(font.pointSizeF());
    s.Font.Bold = font.bold();
    s.Font.Italic = font.italic();
    s.Font.Underline = font.underline();
    s.GraphColor[0] = Colour::toColourInt(optionPage()->cmdOptionDisp[1]->palette().color(QPalette::Button));
    StoreSettingsWindowValues();
    return modMain::WriteSettingsFile(error);
}

bool frmMain::ResetAfterPowerOff(QString *error)
{
    AddInfoLog(modMain::LoadMessage(5407), InfoLogColour::Progress);
    m_connectedInstrument.setCommFlags(0);
    if (!SaveSettings(error))
        return false;
    SetDefaultSettings();
    modMain::ReadSettingsFile();
    ApplySettingsWindowValues();
    ApplyFontAndColour();
    ShowStatusIds();
    m_firstActivation = true;
    autoLoadBoxes().EnableAfterSequence();
    FormActivate();
    OpenCommPort();
    return true;
}
