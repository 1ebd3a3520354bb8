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
#include "grid/Grid.h"
#include "link/frmIrCommSelect.h"
#include "link/frmUpload.h"
#include "navigator/frmPassword.h"
#include "print/frmSetPrinter.h"
#include "settings/OptionPage.h"
#include "settings/frmFsDialog.h"
#include "testsupport/ButtonMeasure.h"
#include "testsupport/FakeDataPageHost.h"
#include "testsupport/ModalCheck.h"
#include "testsupport/ScreenDpi.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QStyle>
#include <QStyleOptionGroupBox>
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

// The height a captioned control needs to show its caption whole, by Qt's own measure: a label's size
// for its text (its lines as laid out, with its margins; an empty value label still needs a line of its
// font), the style's size for a button, box or list. -1 for a control without a caption.
int CaptionNeed(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty())
            return label->pixmap().isNull() ? label->fontMetrics().height() : -1;
        return label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    }
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QLineEdit *>(w))
        return w->sizeHint().height();
    return -1;
}

// Where the style draws a captioned frame's caption, or its frame.
QRect FramePart(const QGroupBox *frame, QStyle::SubControl part)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(frame);
    opt.text = frame->title();
    opt.textAlignment = frame->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (frame->isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &opt, part, frame);
}

// Where a frame's caption ends; 0 for a frame without one.
int CaptionBottom(const QGroupBox *frame)
{
    return frame && !frame->title().isEmpty() ? FramePart(frame, QStyle::SC_GroupBoxLabel).bottom() + 1 : 0;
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

// The command row of the Log Browse page and of the detail window: print, export and Summary touching
// each other (left to right), then 240 twips of space before Return, all on one line.
void ExpectCommandRow(const std::array<QPushButton *, 5> &buttons)
{
    const QPushButton *row[] = {buttons[0], buttons[2], buttons[3]};
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(row[i]->x(), row[i - 1]->geometry().right() + 1)
            << row[i - 1]->text().toStdString() << " and " << row[i]->text().toStdString() << " do not touch";
        EXPECT_EQ(row[i]->y(), row[0]->y());
    }
    const double space = 240.0 * buttons[4]->logicalDpiX() / 1440;
    EXPECT_NEAR(buttons[4]->x() - (buttons[3]->geometry().right() + 1), space, 1.0);
    EXPECT_EQ(buttons[4]->y(), buttons[3]->y());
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
        const int need = CaptionNeed(w);
        if (need >= 0) {
            EXPECT_GE(w->height(), need)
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
        const int captionBottom = CaptionBottom(frame);
        if (frame && !frame->title().isEmpty()) { // the caption stands on the frame's top line
            const QRect caption = FramePart(frame, QStyle::SC_GroupBoxLabel);
            const int line = FramePart(frame, QStyle::SC_GroupBoxFrame).top();
            EXPECT_TRUE(line > caption.top() && line < caption.bottom())
                << "the caption of " << name << " stands above its frame";
        }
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
    if (!ScreenDpi::DrawsAt(dpi()))
        return;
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
            EXPECT_LE(ButtonMeasure::ToolButtonWidth(w->cmdInst(i)), w->cmdInst(i)->width())
                << w->cmdInst(i)->text().toStdString();
        break;
    }
    case Form::LogBrowse: {
        w->OpenLogDetail(1, seqNos.value(1)); // an interval trend, with its boxes
        Look(w->fraMenu(3));
        ExpectCommandRow(w->logBrowsePage()->cmdBrowse);
        for (int i : {0, 2, 3, 4}) { // each caption whole where the style draws it
            const QPushButton *b = w->logBrowsePage()->cmdBrowse[size_t(i)];
            EXPECT_LE(ButtonMeasure::LabelWidth(b), ButtonMeasure::ContentsWidth(b))
                << b->text().toStdString() << " is cut";
        }
        // The condensed box shows its caption whole.
        EXPECT_LE(w->logBrowsePage()->chkOutline->sizeHint().width(), w->logBrowsePage()->chkOutline->width());
        break;
    }
    case Form::StationList: {
        frmFsDialog window(prompts, w.get());
        window.show();
        Look(&window);
        // The two columns fill the list's view and no more: no sideways scrolling before names need it.
        EXPECT_EQ(window.vfgStation->columnWidth(0) + window.vfgStation->columnWidth(1),
                  window.vfgStation->viewport()->width());
        // The narrow file buttons wrap their captions into lines that each fit where the style draws them.
        for (const QPushButton *b : {window.cmdStationExport, window.cmdStationImport})
            EXPECT_LE(ButtonMeasure::CaptionWidth(b), ButtonMeasure::ContentsWidth(b)) << b->text().toStdString() << " is cut";
        // After an import of the longest names the name column shows each whole.
        const QString file = QDir(dir.path()).filePath(QStringLiteral("Station.csv"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("1,WWWWWWWWWWWWWWWW\r\n2,NORTH GATE 12\r\n3,MMMMMMMMMMMMMMMM\r\n");
        out.close();
        prompts.openAnswers << UserPrompts::FileChoice{file, 2};
        window.cmdStationImport_Click();
        const Grid &grid = *window.vfgStation;
        const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        for (int r = 0; r < 3; ++r)
            EXPECT_LE(grid.fontMetrics().horizontalAdvance(grid.TextMatrix(r, 1)) + margin, grid.columnWidth(1))
                << grid.TextMatrix(r, 1).toStdString() << " is cut";
        Look(&window, QStringLiteral("imported"));
        break;
    }
    case Form::Password: {
        FakeHost host; // nothing of it is used while the window is only looked at
        host.dirty = false;
        frmPassword window(prompts, host, w.get());
        window.show();
        Look(&window);
        for (const QPushButton *b : window.cmdPass)
            EXPECT_LE(ButtonMeasure::LabelWidth(b), ButtonMeasure::ContentsWidth(b))
                << b->text().toStdString() << " is cut";
        // Label, box and buttons from the left edge; the change button from the middle, Continue 60
        // twips short of it; the window 1.4 times as high as the buttons reach.
        for (const QWidget *c : std::initializer_list<const QWidget *>{window.lblPass, window.txtPass, window.cmdPass[0]})
            EXPECT_EQ(c->x(), 0) << c->objectName().toStdString();
        EXPECT_EQ(window.cmdPass[1]->x(), window.width() / 2);
        EXPECT_NEAR(window.cmdPass[1]->x() - (window.cmdPass[0]->geometry().right() + 1),
                    60.0 * window.logicalDpiX() / 1440, 1.0);
        EXPECT_EQ(window.cmdPass[1]->geometry().right(), window.rect().right());
        EXPECT_EQ(window.height(), qRound((window.cmdPass[0]->geometry().bottom() + 1) * 1.4));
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
        ModalCheck::OnNextModal([&](QWidget *modal) {
            auto *window = qobject_cast<frmIntermittence *>(modal);
            ASSERT_NE(window, nullptr);
            Look(window, QStringLiteral("table"));
            for (int i : {0, 2, 3, 4}) // the buttons are as wide as their captions need
                EXPECT_LE(ButtonMeasure::LabelWidth(window->cmdBrowse[size_t(i)]),
                          ButtonMeasure::ContentsWidth(window->cmdBrowse[size_t(i)]))
                    << window->cmdBrowse[size_t(i)]->text().toStdString() << " is cut";
            ExpectCommandRow(window->cmdBrowse);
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
