// The main window's start-up: initialisation, the load sequence, the database and its lock, the
// defaults, the captions and the common font, and the first activation.

#include "mainwindow/frmMain.h"

#include "core/Colour.h"
#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/DeletionPassword.h"
#include "core/FileSave.h"
#include "core/FileSystemCalls.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ProgramSwitches.h"
#include "core/SettingsFile.h"
#include "core/SharedHelpers.h"
#include "link/modAddLib.h"
#include "download/AutoLoadBoxes.h"
#include "settings/CalHistoryPage.h"
#include "mainwindow/Captions.h"
#include "navigator/DataPage.h"
#include "navigator/DeletionJournal.h"
#include "download/DownloadPage.h"
#include "widgets/InfoLogColour.h"
#include "core/LanguageCode.h"
#include "widgets/UserPrompts.h"
#include "settings/OptionPage.h"
#include "mainwindow/SerialLogRotation.h"
#include "mainwindow/StartupDefaults.h"
#include "mainwindow/StartupStep.h"
#include "mainwindow/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>

#include <cerrno>
#include <sys/stat.h>

namespace
{

// The system's error when it looks up what the path names (ENOENT: nothing there), 0 when it is there.
int LookUpError(const QString &path, struct stat *status)
{
    errno = 0;
    return FileSystemCalls::Current().stat(QFile::encodeName(path).constData(), status) == 0 ? 0 : errno;
}

int LookUpError(const QString &path)
{
    struct stat status;
    return LookUpError(path, &status);
}

// Why the data folder cannot be used, made when it is missing; "" when it is there. A folder this
// account may not enter is there, perhaps, but cannot be reached: making it anew is not tried.
QString DataFolderRefusal(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    struct stat status;
    const int lookUp = LookUpError(folder, &status);
    if (lookUp != 0 && lookUp != ENOENT)
        return modMain::LoadMessage(9910, shown, FileSave::SystemReason(lookUp));
    if (lookUp == 0 && S_ISDIR(status.st_mode))
        return QString();
    errno = 0;
    if (FileSystemCalls::Current().mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
        return modMain::LoadMessage(9671, shown, FileSave::SystemReason(errno));
    return QString();
}

void SetBackColour(QPushButton *button, const QColor &colour)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, colour);
    button->setPalette(p);
    button->setAutoFillBackground(true);
}

} // namespace

void frmMain::FormInitialize()
{
    modAddLib::SetDefaultLineSettings();
}

bool frmMain::FormLoad()
{
    // A step that fails is skipped; the user is told which and why.
    const auto guarded = [this](StartupStep::Name step, const std::function<void()> &run) {
        StartupStep::Run(step, run, [this](const QString &text) {
            m_prompts->ShowBox(this, {UserPrompts::AppTitle(), text, QMessageBox::Warning, QMessageBox::Ok});
        });
    };
    SettingsRecord &settings = Globals::Settings;
    setCursor(Qt::WaitCursor);
    m_firstActivation = true;
    settings.FactAutoCal[0] = -101.0f;
    guarded(StartupStep::GasTable, [] { SetDefaultChgGasTable(Globals::ChgGasTable); });
    guarded(StartupStep::Defaults, [this] { SetDefaultSettings(); });
    settings.TrendSearch = {-30, 45};
    settings.Retry = 3;
    settings.Timeout = 3;
    guarded(StartupStep::SettingsFile, [this] {
        modMain::ReadSettingsFile();
        ApplySettingsWindowValues();
    });

    DatabaseOutcome database = DatabaseOutcome::NoDatabase;
    guarded(StartupStep::Database, [&] { database = PrepareDatabase(); });
    if (database == DatabaseOutcome::EndProgram)
        return false;

    guarded(StartupStep::AutomaticMode, [this] { m_autoLoad->SetFromSettings(); });
    guarded(StartupStep::Font, [this] { ApplyFontAndColour(); });
    guarded(StartupStep::Captions, [this] { SetCaptions(); });
    m_link.setRetry(settings.Retry);
    m_link.setTimeout(settings.Timeout);
    QApplication::restoreOverrideCursor();
    m_link.setSerialComm(false);
    guarded(StartupStep::Port, [this] { OpenCommPort(); });
    unsetCursor();
    guarded(StartupStep::Placement, [this] { PlaceWindowAtStart(); });

    m_option->lblOption[5]->setProperty("Tag", QDateTime::currentDateTime().toString());
    m_option->fraOption[1]->show();
    m_option->fraOption[2]->hide();

    if (settings.SerialLogFile)
        guarded(StartupStep::Rotation, [] { RotateSerialLogs(Globals::WorkFolder); });
    // A log that cannot be deleted is given up at once, so the start-up never waits on it.
    DeleteCurrentSerialLog(Globals::WorkFolder);
    m_download->txtSuffix->setText(settings.FactoryRecordSuffix);
    m_imageFilePath = QDir(Globals::WorkFolder).filePath(QStringLiteral("VQ3500.DAT"));
    return true;
}

frmMain::DatabaseOutcome frmMain::PrepareDatabase()
{
    const QDir location(Globals::Settings.DataLocation);
    Globals::DataFolder = location.filePath(QStringLiteral("Data"));
    // Said once, here; the download commands then report each record they could not store.
    const QString database = location.filePath(QStringLiteral("VQ3500.mdb"));
    const auto refuse = [this, database](const QString &path, const QString &reason) {
        m_prompts->Tell(this, modMain::LoadMessage(9203),
                        modMain::LoadMessage(9202, QDir::toNativeSeparators(path), reason), QMessageBox::Critical);
        ReportKeptJournal(DeletionJournal::PathFor(database), modMain::LoadMessage(9761, reason));
        return DatabaseOutcome::NoDatabase;
    };
    // Named even when it cannot be used, so that every later failure says which file and why.
    Globals::DatabasePath = database;
    // Without the data folder no trend could be stored.
    const QString folderRefusal = DataFolderRefusal(Globals::DataFolder);
    if (!folderRefusal.isEmpty())
        return refuse(database, folderRefusal);
    QString reason;
    // A store the look-up is refused (a folder on the way this account may not enter) is not new:
    // opening it tells why.
    bool storeIsNew = LookUpError(Globals::DatabasePath) == ENOENT;
    if (storeIsNew && !modMain::CreateDatabaseFile(Globals::DatabasePath, &reason))
        return refuse(Globals::DatabasePath, reason);
    // A file of 0 bytes holds nothing: the store is made there too, unless another program holds it. A file
    // left as it is comes with what to say of it and what to do.
    if (!storeIsNew) {
        const DatabaseSchema::EmptyFileOutcome empty = modMain::CreateDatabaseInEmptyFile(Globals::DatabasePath, &reason);
        if (empty == DatabaseSchema::EmptyFileOutcome::Made)
            storeIsNew = true;
        else if (empty != DatabaseSchema::EmptyFileOutcome::NotEmpty)
            return refuse(Globals::DatabasePath, reason);
    }
    // A store another program holds whole is not waited for: it is said to be in use, and checked and
    // given its indexes at the next start.
    bool heldByOther = false;
    if (!DatabaseSchema::CheckDatabaseFile(Globals::DatabasePath, &reason, &heldByOther)) {
        if (!heldByOther)
            return refuse(Globals::DatabasePath, reason);
        AddInfoLog(modMain::LoadMessage(9970, QDir::toNativeSeparators(Globals::DatabasePath), reason),
                   InfoLogColour::Failure);
    }

    const QString lockPath = DatabaseLock::PathFor(Globals::DatabasePath);
    const DatabaseLock::Attempt attempt = m_lock.Take(lockPath, DatabaseLock::ComputerName(), DatabaseLock::UserName());
    switch (attempt.outcome) {
    case DatabaseLock::Outcome::Taken:
        if (!heldByOther)
            AddStoreIndexes();
        FinishDeletionJournal(storeIsNew);
        return DatabaseOutcome::Ready;
    case DatabaseLock::Outcome::Failed:
        m_prompts->ShowBox(this, {UserPrompts::AppTitle(),
                                  modMain::LoadMessage(9780, QDir::toNativeSeparators(lockPath), attempt.failure),
                                  QMessageBox::Warning, QMessageBox::Ok});
        // Not changed without the lock; but a store in a folder this account may not write has no lock
        // either, and what that means for a download is said all the same.
        if (const QString onlyRead = DatabaseSchema::OnlyReadReason(Globals::DatabasePath); !onlyRead.isEmpty())
            TellStoreOnlyToBeRead(onlyRead);
        return DatabaseOutcome::NoLock;
    case DatabaseLock::Outcome::HeldByOther:
        break;
    }
    m_prompts->ShowBox(this, {UserPrompts::AppTitle(), modMain::LoadMessage(300, attempt.holderComputer, attempt.holderUser),
                              QMessageBox::NoIcon, QMessageBox::Ok});
    return DatabaseOutcome::EndProgram;
}

// A store made before its indexes, or elsewhere, gets them here, once this copy holds it, so that no
// deletion or download waits for them. Without them a deletion or a download's check of what is stored
// reads more of the store, but comes to the same. A store another program holds is not waited for: the
// next start tries again.
void frmMain::AddStoreIndexes()
{
    QString reason;
    bool readOnly = false;
    // Building them holds the start for about a second at years of logs: the user is told why.
    bool told = false;
    const bool added = DatabaseSchema::AddIndexes(Globals::DatabasePath, &reason, &readOnly, [this, &told] {
        told = true;
        emit LoadNotice(modMain::LoadMessage(9961));
    });
    if (told)
        emit LoadNotice(QString());
    // A store that lacked no index took no write there: whether it takes one is tried apart.
    const QString onlyRead = added || readOnly ? DatabaseSchema::OnlyReadReason(Globals::DatabasePath) : QString();
    if (added && onlyRead.isEmpty())
        return;
    if (!onlyRead.isEmpty())
        TellStoreOnlyToBeRead(onlyRead);
    else
        AddInfoLog(modMain::LoadMessage(9860, QDir::toNativeSeparators(Globals::DatabasePath), reason),
                   InfoLogColour::Failure);
}

// What the user can act on: a store only to be read takes no download, said with why and what to do.
void frmMain::TellStoreOnlyToBeRead(const QString &reason)
{
    AddInfoLog(modMain::LoadMessage(9236, QDir::toNativeSeparators(Globals::DatabasePath), reason),
               InfoLogColour::Failure);
}

// A program stopped between a deletion's commit and the removal of its trend files left the deletion's
// journal; the files it lists go at the next start, once this copy holds the store, and only when the
// store is the one the deletion was made in. A store another program holds is not waited for: the
// journal is kept for the next start.
void frmMain::FinishDeletionJournal(bool storeIsNew)
{
    Db db;
    db.Open(Globals::DatabasePath, 0);
    const DeletionJournal::Outcome out = DeletionJournal::FinishAtStart(db, storeIsNew);
    if (!out.keptBecause.isEmpty())
        ReportKeptJournal(DeletionJournal::PathFor(Globals::DatabasePath), out.keptBecause);
    if (!out.refused.isEmpty())
        AddInfoLog(modMain::LoadMessage(9765, DeletionJournal::Described(out.refused).join(QStringLiteral("\r\n"))),
                   InfoLogColour::Failure);
    if (!out.left.isEmpty())
        AddInfoLog(modMain::LoadMessage(9702, DeletionJournal::Described(out.left).join(QStringLiteral("\r\n"))),
                   InfoLogColour::Failure);
}

void frmMain::ReportKeptJournal(const QString &journal, const QString &reason)
{
    if (QFileInfo::exists(journal))
        AddInfoLog(modMain::LoadMessage(9703, QDir::toNativeSeparators(journal), reason), InfoLogColour::Failure);
}

void frmMain::SetDefaultSettings()
{
    SettingsRecord &s = Globals::Settings;
    StartupDefaults::ApplySettings(s, InstrumentDefaults(), Globals::DeletionPassword, Globals::WorkFolder,
                                   LanguageCode::IsEnglish());
    m_option->cmdOptionDisp[0]->setText(OptionPage::FontCaption(s.Font));
    SetBackColour(m_option->cmdOptionDisp[1], Colour::fromColourInt(s.GraphColor[0]));
    m_tmrInter.start(100);

    SetLamp(m_download->shpStatus[0], LampColour::Lit);
    for (int i = 1; i < 4; ++i)
        SetLamp(m_download->shpStatus[i], LampColour::Off);

    m_download->rtbLog->clear();
    m_option->cmdOption[0]->setEnabled(false);
    for (QWidget *w :
         {static_cast<QWidget *>(m_download->shpStatus[2]), static_cast<QWidget *>(m_download->shpStatus[3]),
          static_cast<QWidget *>(m_download->lblStatus[8]), static_cast<QWidget *>(m_download->lblStatus[9])})
        w->hide();
    m_treeDirty = true;
    m_lastExport.Forget();
    m_calHistory->optHistory[0]->setChecked(true);
    m_download->cmdInportDat->setVisible(ProgramSwitches::DebugMode());
    m_data->chkRawData->setVisible(ProgramSwitches::DebugMode());
    m_download->chkAutoLoad[2]->setVisible(ProgramSwitches::ModelSwitch());
}

void frmMain::SetCaptions()
{
    const clsInstrument &d = InstrumentDefaults();
    Captions::Apply(this, d.GasName(0), d.GasName(1), d.GasName(2));
    UpdateAutoSizedLabels();
}

void frmMain::ApplyFontAndColour()
{
    const SettingsFont &f = Globals::Settings.Font;
    m_option->cmdOptionDisp[0]->setText(OptionPage::FontCaption(f));
    SetBackColour(m_option->cmdOptionDisp[1], Colour::fromColourInt(Globals::Settings.GraphColor[0]));

    const QFont common = modMain::CommonFont();
    for (QWidget *control : findChildren<QWidget *>()) {
        QFont font = control->font();
        modMain::CopyFont(font, common);
        control->setFont(font);
    }
    // Page captions stay bold whatever the common font.
    QFont bold = common;
    bold.setBold(true);
    for (PageFrame *page : m_pages)
        page->setFont(bold);
    UpdateAutoSizedLabels();
}

void frmMain::ApplySettingsWindowValues()
{
    const SettingsWindowValues &w = Globals::Settings.Window;
    // A window started minimised could not be reached: a file that says so starts a normal window.
    m_startState = w.WindowState == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
    if (w.Width > 0 && w.Height > 0)
        resize(qRound(w.Width / TwipsPerPixelX()), qRound(w.Height / TwipsPerPixelY()));
    for (int i = 0; i < 3; ++i)
        m_data->chkLog[i]->setChecked(w.DataSelect[i]);
}

void frmMain::PlaceWindowAtStart()
{
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const double screenW = s->geometry().width() * tx;
    const double screenH = s->geometry().height() * ty;
    double w = width() * tx;
    double h = height() * ty;
    if (Globals::Settings.ExecuteCount == 1) {
        const WindowPlacement::Rect size = WindowPlacement::SecondStartSize(screenW, screenH);
        w = size.width;
        h = size.height;
        resize(qRound(w / tx), qRound(h / ty));
    }
    const WindowPlacement::Rect at = WindowPlacement::Centred(screenW, screenH, w, h);
    move(s->geometry().left() + qRound(at.left / tx), s->geometry().top() + qRound(at.top / ty));
}

void frmMain::ShowWindow()
{
    setWindowState(m_startState);
    show();
}

void frmMain::FormActivate()
{
    if (m_firstActivation) {
        for (PageFrame *page : m_pages) {
            m_geometry[page->objectName()].L = 0;
            page->hide();
        }
        m_download->show();
        m_link.LogWithDate(5541);
        m_firstActivation = false;
    }
    FormResize();
}
