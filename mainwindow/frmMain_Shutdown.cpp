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
    m_tmrInter.stop();
    return true;
}

void frmMain::FormUnload()
{
    m_link.setTimerEnabled(false);
    QString error;
    // The settings file as it was stays in place; the user learns why the new one is not there.
    if (!SaveSettings(&error))
        m_prompts->Tell(this, UserPrompts::AppTitle(),
                        FileSave::FailureText(SettingsFile::Path(Globals::WorkFolder), error), QMessageBox::Warning);
    // A logger whose only copy of its logs no record could keep is named before the program forgets it.
    if (const QStringList kept = sequences().MarksOnlyInMemory(); !kept.isEmpty())
        m_prompts->Tell(this, UserPrompts::AppTitle(), kept.join(QStringLiteral("\r\n\r\n")),
                        QMessageBox::Warning);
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
