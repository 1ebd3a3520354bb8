// The settings pages of the whole main window as the program starts it, over a pseudo-terminal and
// the real serial transport to the simulated instrument: read, change the user ID and a station name,
// Update, set the clock, and move the station list through its file.

#include "testsupport/shell/MainWindowTestSupport.h"

#include "link/uclTnif.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "mainwindow/frmMain.h"
#include "settings/OptionPage.h"
#include "testsupport/SettingsTestSupport.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SimInstrument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace
{

// Spins the event loop in 20 ms slices until the condition holds or the deadline passes. It then
// tests the condition once more, so a result reached right at the deadline still counts.
bool RunUntil(const std::function<bool()> &condition, int milliseconds = 30000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Keeps only the frames containing ",W,", so reads the program makes around an action stay out of
// the comparisons.
QList<QByteArray> Writes(const SimInstrument &sim)
{
    QList<QByteArray> writes;
    for (const QByteArray &q : sim.requests()) {
        if (q.contains(",W,"))
            writes << q;
    }
    return writes;
}

TEST(SettingsOverPty, ReadChangeUpdateSetTheClockAndMoveTheStationList)
{
    SettingsTest::PinnedLocale locale;
    PtyPort pty;
    ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
    SimInstrument sim;
    sim.attach(&pty);

    QTemporaryDir dir;
    MainWindowTestSupport::ResetProgramValues(dir.path());
    // The window takes its port list from VQ3500_PORTS. The old value is kept here and, after the
    // window's scope ends, put back, or unset if it was absent.
    const QByteArray savedPorts = qgetenv("VQ3500_PORTS");
    qputenv("VQ3500_PORTS", pty.slavePath().toLocal8Bit());
    {
        MainWindowTestSupport::WindowPrompts prompts;
        prompts.defaultAnswer = QMessageBox::Yes; // every question not scripted is agreed to
        frmMain w(&prompts);
        w.FormInitialize();
        ASSERT_TRUE(w.FormLoad());
        w.ShowWindow();
        w.FormActivate();
        sim.powerOn();
        uclTnif &link = w.uclTN5105();
        // Waits for both the link and the enabled read button before clicking it. The 30 s default
        // of RunUntil covers the serial start-up.
        ASSERT_TRUE(RunUntil([&] { return link.Connected() && w.downloadPage()->cmdDown[1]->isEnabled(); }));

        // Read the instrument and open the Option page.
        w.downloadPage()->cmdDown[1]->click();
        ASSERT_EQ(w.ConnectedInstrument().CommFlags(), -1);
        w.cmdInst_Click(4);
        OptionPage *page = w.optionPage();
        EXPECT_EQ(page->txtOption[2]->text(), "OPERATOR-1");

        // The user ID typed, a station renamed in the detail settings.
        page->txtOption[2]->selectAll();
        QTest::keyClicks(page->txtOption[2], "pty-user");
        // The queued step runs when the next dialog opens, here the detail settings opened by
        // cmdOptionDisp_Click(5). It renames station 9 and closes with OK so the change is kept.
        prompts.dialogSteps << [](QDialog &dialog) {
            auto &d = dynamic_cast<frmFsDialog &>(dialog);
            d.Activate();
            d.StartEdit(9);
            d.txtStationEdit->setText("SHAFT 10");
            d.EndEdit(true);
            d.cmdOK_Click();
            return d.result();
        };
        page->cmdOptionDisp_Click(5);
        sim.clearLog();
        page->cmdOption[0]->click();
        // Only what changed is sent, in order: the user ID upper-cased and padded with spaces to
        // 16 characters, then station 9 as hex 0009 padded the same way, then DW.
        EXPECT_EQ(Writes(sim),
                  (QList<QByteArray>{"XZ,W,PTY-USER        ", "XS,W,0009,SHAFT 10        ", "DW,W,"}));
        EXPECT_EQ(sim.userId, "PTY-USER");
        EXPECT_EQ(sim.stations[9], "SHAFT 10");
        EXPECT_EQ(prompts.boxes.last().text, "Upload Complete.");

        // The clock.
        const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
        // A fixed time makes the frame predictable. The clock frame carries it as two-digit year,
        // month, day, hour, minute and second.
        page->Now = [at] { return at; };
        sim.clearLog();
        page->cmdOption[1]->click();
        EXPECT_EQ(Writes(sim), QList<QByteArray>{"HC,W,260305140709"});

        // The station list out to its file and back in, edited.
        const QString file = QDir(dir.path()).filePath("Station.csv");
        // One save answer and one open answer, both naming the same file, are used up by the
        // export and the import inside the dialog step below.
        prompts.saveAnswers << UserPrompts::FileChoice{file, 2};
        prompts.openAnswers << UserPrompts::FileChoice{file, 2};
        prompts.dialogSteps << [&file](QDialog &dialog) {
            auto &d = dynamic_cast<frmFsDialog &>(dialog);
            d.Activate();
            d.cmdStationExport_Click();
            QFile f(file);
            if (f.open(QIODevice::ReadOnly)) {
                QByteArray bytes = f.readAll();
                f.close();
                // The export numbers its rows from 1, so station 10 is row 11. This edits that row
                // in the file between export and import.
                bytes.replace("11,STATION 010", "11,LEVEL-11");
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    f.write(bytes);
                f.close();
            }
            d.cmdStationImport_Click();
            d.cmdOK_Click();
            return d.result();
        };
        page->cmdOptionDisp_Click(5);
        // Only the import asked for a file to open.
        EXPECT_EQ(prompts.openDialogs.size(), 1);
        EXPECT_EQ(w.ConnectedInstrument().Change_StationList(10), -1);
        EXPECT_EQ(w.ConnectedInstrument().StationList(10), "LEVEL-11     ") << "as the file holds it";
        sim.clearLog();
        page->cmdOption[0]->click();
        const QList<QByteArray> writes = Writes(sim);
        // An import makes every row of the file count as changed, so the Update sends 128 station
        // frames plus DW, not just the edited one. writes[9] shows the earlier rename of station 9
        // came back through the file.
        ASSERT_EQ(writes.size(), 129) << "every imported station, then the store";
        EXPECT_EQ(writes[9], "XS,W,0009,SHAFT 10        ");
        EXPECT_EQ(writes[10], "XS,W,000A,LEVEL-11        ");
        EXPECT_EQ(writes.last(), "DW,W,");
        EXPECT_EQ(sim.stations[10], "LEVEL-11");

        // Read back: the record holds what the instrument now holds.
        w.downloadPage()->cmdDown[1]->click();
        EXPECT_EQ(w.ConnectedInstrument().UserID(), "PTY-USER");
        EXPECT_EQ(w.ConnectedInstrument().StationList(10).trimmed(), "LEVEL-11");
        // Stopped before FormUnload so the timer cannot fire while the window is unloading.
        w.tmrInter().stop();
        w.FormUnload();
    }
    if (savedPorts.isNull())
        qunsetenv("VQ3500_PORTS");
    else
        qputenv("VQ3500_PORTS", savedPorts);
}

} // namespace
