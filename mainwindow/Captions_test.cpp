/*
 * Checks the caption table against a real main window in both editions. With English and then
 * Japanese as the default locale, every table entry must name an existing control. That control's
 * caption must equal that edition's catalogue text, the title must carry the edition's suffix, and
 * vfgCal's headings must match the pieces of message 5217. A second test lays the window out for
 * pages 0, 2, 3 and 5 and requires every name in the resulting geometry to be a control.
 */
#include "mainwindow/Captions.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/clsInstrument.h"
#include "mainwindow/MainWindowLayout.h"
#include "testsupport/shell/MainWindowTestSupport.h"
#include "mainwindow/frmMain.h"
#include "testsupport/CaseNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Returns a marker for other kinds of widget, so such a control fails the comparison with a
// visible value instead of an empty one.
QString CaptionOf(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    return QStringLiteral("<no caption>");
}

class CaptionsInEdition : public ::testing::TestWithParam<QLocale::Language>
{
  protected:
    void SetUp() override
    {
        // The default locale picks the edition. TearDown sets English back so later tests do not
        // inherit Japanese.
        QLocale::setDefault(QLocale(GetParam()));
        MainWindowTestSupport::ResetProgramValues(dir.path());
    }
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English)); }
    QTemporaryDir dir;
};

TEST_P(CaptionsInEdition, EveryControlGetsItsCatalogueText)
{
    const bool japanese = GetParam() == QLocale::Japanese;
    const QHash<int, QString> &edition = MessageCatalogue::Edition(japanese ? "ja" : "en");
    InstrumentDefaults().setGasName(0, "CH4");

    frmMain w;
    w.SetCaptions();

    // The title is message 5001 followed by the edition's own suffix.
    EXPECT_EQ(w.windowTitle(), edition.value(5001) + (japanese ? " [P.No.40218]" : " [P.No.40219]"));
    for (const Captions::Entry &e : Captions::Table()) {
        QWidget *control = w.findChild<QWidget *>(QString::fromLatin1(e.control));
        ASSERT_NE(control, nullptr) << e.control;
        const QString want = edition.value(e.messageId);
        // An empty catalogue text would let an empty caption pass, so each message must exist in
        // the edition.
        EXPECT_FALSE(want.isEmpty()) << "message " << e.messageId << " missing from the edition";
        EXPECT_EQ(CaptionOf(control), want) << e.control;
    }
    EXPECT_EQ(CaptionOf(w.findChild<QWidget *>("cmdOptionDisp(1)")), edition.value(5204));

    auto *cal = w.findChild<QTableWidget *>("vfgCal");
    ASSERT_NE(cal, nullptr);
    const QStringList headings = edition.value(5217).split('|');
    // One column per piece of the "|"-separated message, checked before indexing the heading
    // items.
    ASSERT_EQ(cal->columnCount(), headings.size());
    for (int c = 0; c < headings.size(); ++c)
        EXPECT_EQ(cal->horizontalHeaderItem(c)->text(), headings[c]);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, CaptionsInEdition,
                         ::testing::Values(QLocale::English, QLocale::Japanese),
    [](const ::testing::TestParamInfo<QLocale::Language> &info) {
        // Names each case after its language, as CaseNames builds it.
        return CaseNames::Of(QLocale::languageToString(info.param));
    });

TEST(Captions, EveryControlTheLayoutPlacesExistsByName)
{
    frmMain w;
    FormGeometry g;
    // Every layout writes into the same geometry g, so it ends up holding the names placed for all
    // four pages at 12000 by 9000 with the summary shown.
    for (int page : {0, 2, 3, 5}) {
        MainLayout::State s;
        s.outerWidth = s.clientWidth = 12000;
        s.outerHeight = s.clientHeight = 9000;
        s.visiblePage = page;
        s.summaryVisible = true;
        MainLayout::Layout(g, s);
    }
    // The geometry's keys are object names, and each must find a control on the window.
    for (auto it = g.begin(); it != g.end(); ++it)
        EXPECT_NE(w.findChild<QWidget *>(it.key()), nullptr) << it.key().toStdString();
}

} // namespace
