// Heights follow the common font: with the 12-point font the user chose on the Option page, every page
// and window shows its captions whole and no control stands on another, in both editions and at 96,
// 120 and 144 dpi. A resolution other than the one the test program started at runs in a child process
// (testsupport/ScreenDpi.h). With VQ3500_SCREENSHOTS set, each form is saved as a picture.
#include "mainwindow/frmMain.h"

#include "browse/LogBrowsePage.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/SharedHelpers.h"
#include "detail/frmIntermittence.h"
#include "link/frmIrCommSelect.h"
#include "link/frmUpload.h"
#include "navigator/frmPassword.h"
#include "print/frmSetPrinter.h"
#include "settings/OptionPage.h"
#include "settings/frmFsDialog.h"
#include "testsupport/FakeDataPageHost.h"
#include "testsupport/ScreenDpi.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace MainWindowTestSupport;

namespace
{
enum class Form { Download, Instruments, Data, LogBrowse, CalHistory, Option, StationList, Password, Printers, Progress, Detail, PortChoice };

const char *NameOf(Form form)
{
    switch (form) {
    case Form::Download: return "Download";
    case Form::Instruments: return "Instruments";
    case Form::Data: return "Data";
    case Form::LogBrowse: return "LogBrowse";
    case Form::CalHistory: return "CalHistory";
    case Form::Option: return "Option";
    case Form::StationList: return "StationList";
    case Form::Password: return "Password";
    case Form::Printers: return "Printers";
    case Form::Progress: return "Progress";
    case Form::Detail: return "Detail";
    case Form::PortChoice: return "PortChoice";
    }
    return "";
}

using Case = std::tuple<Form, QLocale::Language, int>;

bool Named(const QWidget *w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

// The height of a caption's lines as drawn (with the faces that stand in for characters the font lacks).
int LineHeight(const QFontMetrics &fm, QString text)
{
    text.remove(QLatin1Char('&'));
    return text.isEmpty() ? fm.height() : qMax(fm.height(), fm.size(0, text).height());
}

// The height a captioned control shows its caption in; -1 for a control without a caption.
int CaptionRoom(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return w->contentsRect().height();
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QLineEdit *>(w))
        return w->height();
    return -1;
}

QString ShownCaption(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return {};
}

// Where a control draws: a check box, option button or label only as far as its text reaches.
QRect Drawn(const QWidget *c)
{
    QRect r = c->geometry();
    if (qobject_cast<const QCheckBox *>(c) || qobject_cast<const QRadioButton *>(c) || qobject_cast<const QLabel *>(c))
        r.setWidth(qMin(r.width(), c->sizeHint().width()));
    return r;
}

// The width a button's caption needs: its text, 2 pixels and the frame each side.
int TextWidth(const QAbstractButton *b)
{
    const int room = 2 * (b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2);
    return b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + room;
}

// The station list lies over the station ID box, which it stands for.
bool LiesOverByDesign(const QWidget *a, const QWidget *b)
{
    const QSet<QString> pair = {a->objectName(), b->objectName()};
    return pair == QSet<QString>{QStringLiteral("cmbStation"), QStringLiteral("txtOption(1)")};
}

// Every shown captioned control of `form` is at least as high as its caption's lines (a label as wide as
// its text, too), the controls of a captioned frame stand below its caption and within its bottom, and
// no two shown controls of one frame stand on each other.
void ExpectHeightsFit(QWidget *form)
{
    QList<QWidget *> all = form->findChildren<QWidget *>();
    all.prepend(form);
    for (QWidget *w : all) {
        if ((w != form && !w->isVisibleTo(form)) || !Named(w))
            continue;
        const std::string name = w->objectName().toStdString();
        const int room = CaptionRoom(w);
        if (room >= 0) {
            EXPECT_GE(room, LineHeight(w->fontMetrics(), ShownCaption(w)))
                << name << " \"" << ShownCaption(w).toStdString() << "\" is cut at " << w->logicalDpiY() << " dpi";
        }
        if (const auto *label = qobject_cast<const QLabel *>(w); label && !label->wordWrap()) {
            EXPECT_LE(label->fontMetrics().size(0, label->text()).width() + qMax(0, label->indent()), label->contentsRect().width())
                << name << " \"" << label->text().toStdString() << "\" is cut short";
        }
        QList<QWidget *> shown;
        for (QWidget *c : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!c->isHidden() && !c->isWindow() && Named(c))
                shown << c;
        }
        const auto *frame = qobject_cast<QGroupBox *>(w);
        const int captionBottom = frame && !frame->title().isEmpty() ? LineHeight(frame->fontMetrics(), frame->title()) : 0;
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_GE(shown[i]->y(), captionBottom)
                << shown[i]->objectName().toStdString() << " stands on the caption of " << name;
            EXPECT_LE(shown[i]->geometry().bottom(), w->rect().bottom())
                << shown[i]->objectName().toStdString() << " reaches below the bottom of " << name;
            for (int j = 0; j < i; ++j) {
                if (LiesOverByDesign(shown[i], shown[j]))
                    continue;
                EXPECT_FALSE(Drawn(shown[i]).intersects(Drawn(shown[j])))
                    << shown[i]->objectName().toStdString() << " stands on " << shown[j]->objectName().toStdString()
                    << " in " << name;
            }
        }
    }
}

class FormHeights : public ::testing::TestWithParam<Case>
{
  protected:
    Form form() const { return std::get<0>(GetParam()); }
    QLocale::Language edition() const { return std::get<1>(GetParam()); }
    int dpi() const { return std::get<2>(GetParam()); }

    void TearDown() override
    {
        w.reset();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetProgramValues(QString());
        qunsetenv("VQ3500_PORTS");
    }

    // The pages of the main window and the detail window show the logs of the store; the other windows
    // show nothing of it, and their rows start on the empty store the program makes.
    bool ShowsStoredLogs() const
    {
        return form() != Form::StationList && form() != Form::Printers && form() != Form::Progress &&
               form() != Form::PortChoice;
    }

    // The user picks the 12-point common font on the Option page; the program's next start shows it.
    void StartWithTwelvePoints()
    {
        PrepareProgramRun(dir.path());
        QLocale::setDefault(QLocale(edition()));
        if (ShowsStoredLogs())
            seqNos = CreateStoreOfEveryKind(dir.path());
        WriteSettingsFile(dir.path(), {});
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
        QFont twelve = modMain::CommonFont();
        twelve.setPointSize(12);
        prompts.fontAnswers << twelve;
        w->cmdInst_Click(4);
        w->optionPage()->cmdOptionDisp_Click(0);
        ASSERT_EQ(Globals::Settings.Font.Size, 12.0f);
        QString error;
        ASSERT_TRUE(w->SaveSettings(&error)) << error.toStdString();
        w.reset();
        ResetProgramValues(dir.path());
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->fraMenu(0)->font().pointSize(), 12);
        w->resize(100, 100); // the layout raises it to the smallest size, where room is scarcest
    }

    void Look(QWidget *shown, const QString &view = QString())
    {
        SCOPED_TRACE(std::string(NameOf(form())) + " " + view.toStdString() + " at " + std::to_string(dpi()) + " dpi");
        ExpectHeightsFit(shown);
        const QString edition = this->edition() == QLocale::Japanese ? QStringLiteral("ja") : QStringLiteral("en");
        ScreenshotTour::Grab(shown->window(), QStringLiteral("heights-%1%2-%3-%4dpi")
                                                  .arg(QLatin1String(NameOf(form())), view, edition)
                                                  .arg(dpi()));
    }

    QTemporaryDir dir;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
    QHash<int, qint32> seqNos;
};

TEST_P(FormHeights, CaptionsAreWholeAndNoControlStandsOnAnother)
{
    if (ScreenDpi::Current() != dpi()) {
        const ScreenDpi::ChildRun run = ScreenDpi::RunCurrentTestAt(dpi());
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    StartWithTwelvePoints();
    ASSERT_TRUE(w);
    switch (form()) {
    case Form::Download:
    case Form::Instruments:
    case Form::Data:
    case Form::CalHistory:
    case Form::Option: {
        static const QHash<Form, int> pages = {{Form::Download, 0}, {Form::Instruments, 1}, {Form::Data, 2},
                                               {Form::CalHistory, 4}, {Form::Option, 5}};
        w->ShowPage(pages.value(form()));
        Look(w->fraMenu(pages.value(form())));
        Look(w.get()); // the tool bar beside it
        // The tool bar is as wide as its captions need (the Japanese "Download" is the widest).
        for (int i : {0, 2, 4, 5})
            EXPECT_LE(TextWidth(w->cmdInst(i)), w->cmdInst(i)->width()) << w->cmdInst(i)->text().toStdString();
        break;
    }
    case Form::LogBrowse:
        w->OpenLogDetail(1, seqNos.value(1)); // an interval trend, with its boxes
        Look(w->fraMenu(3));
        break;
    case Form::StationList: {
        frmFsDialog window(prompts, w.get());
        window.show();
        Look(&window);
        break;
    }
    case Form::Password: {
        FakeHost host; // nothing of it is used while the window is only looked at
        host.dirty = false;
        frmPassword window(prompts, host, w.get());
        window.show();
        Look(&window);
        break;
    }
    case Form::Printers: {
        frmSetPrinter window(w.get());
        window.show();
        Look(&window);
        break;
    }
    case Form::Progress: {
        frmUpload window(&w->uclTN5105(), w.get());
        window.Load();
        window.ShowModeless();
        Look(&window);
        window.Unload();
        break;
    }
    case Form::PortChoice: { // keeps the platform's font, as the splash window does
        frmIrCommSelect window(w.get());
        window.SetPorts({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")});
        window.show();
        Look(&window);
        break;
    }
    case Form::Detail: {
        bool looked = false;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            const auto close = qScopeGuard([modal] {
                if (modal)
                    modal->close();
            });
            auto *window = qobject_cast<frmIntermittence *>(modal);
            ASSERT_NE(window, nullptr);
            Look(window, QStringLiteral("table"));
            for (int i : {0, 2, 3, 4}) // the buttons are as wide as their captions need
                EXPECT_LE(TextWidth(window->cmdBrowse[size_t(i)]), window->cmdBrowse[size_t(i)]->width());
            window->optBrowse[1]->setChecked(true);
            Look(window, QStringLiteral("graph"));
            looked = true;
        });
        w->ShowAlarmTrendDetail(seqNos.value(2), DateValue());
        EXPECT_TRUE(looked);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TwelvePoints, FormHeights,
    ::testing::Combine(::testing::Values(Form::Download, Form::Instruments, Form::Data, Form::LogBrowse, Form::CalHistory,
                                         Form::Option, Form::StationList, Form::Password, Form::Printers,
                                         Form::Progress, Form::Detail, Form::PortChoice),
                       ::testing::Values(QLocale::English, QLocale::Japanese), ::testing::Values(96, 120, 144)),
    [](const ::testing::TestParamInfo<Case> &info) {
        return std::string(NameOf(std::get<0>(info.param))) +
               (std::get<1>(info.param) == QLocale::Japanese ? "_Japanese_" : "_English_") +
               std::to_string(std::get<2>(info.param)) + "dpi";
    });
} // namespace
