// The height fit on places in twips, with worked figures.
#include "widgets/HeightFit.h"

#include <gtest/gtest.h>

namespace
{
// A window holding a frame "fra" (captioned) and below it a list "lst"; in the frame a caption row
// "lbl" + "txt" and a second row "lbl2" + "txt2".
struct Window {
    FormGeometry places = {
        {"fra", {120, 240, 6000, 1020}},  {"lst", {120, 1320, 6000, 3000}}, {"btn", {6240, 240, 1500, 372}},
        {"lbl", {120, 270, 2000, 252}},   {"txt", {2280, 240, 3000, 330}},  {"lbl2", {120, 630, 2000, 252}},
        {"txt2", {2280, 600, 3000, 330}},
    };
    HeightFit::Form form;
    Window()
    {
        form.children.insert(QString(), {"fra", "lst", "btn"});
        form.children.insert("fra", {"lbl", "txt", "lbl2", "txt2"});
        form.elastic.insert("lst");
    }
    FormGeometry Fit() const { return HeightFit::Fit(places, form); }
};

TEST(HeightFit, WhereEverythingFitsNothingMoves)
{
    Window w;
    w.form.need = {{"lbl", 240}, {"txt", 330}, {"lbl2", 252}, {"txt2", 300}, {"btn", 372}};
    w.form.contentsTop.insert("fra", 225);
    EXPECT_EQ(w.Fit(), w.places);
}

TEST(HeightFit, ABoxThatGrowsMovesTheRowBelowAndTheFrameAndListGiveWay)
{
    Window w;
    w.form.need = {{"txt", 420}}; // 90 more than its place
    const FormGeometry fit = w.Fit();
    EXPECT_EQ(fit.value("txt"), (TwipsRect{2280, 240, 3000, 420}));
    EXPECT_EQ(fit.value("lbl"), (TwipsRect{120, 270, 2000, 252})); // its caption, in the same row
    // The second row moves down by what the box grew, caption and box alike.
    EXPECT_EQ(fit.value("txt2"), (TwipsRect{2280, 690, 3000, 330}));
    EXPECT_EQ(fit.value("lbl2"), (TwipsRect{120, 720, 2000, 252}));
    // The frame keeps its 90 twips below its contents and grows by 90; the list, 60 below it, moves
    // down as much and keeps its bottom.
    EXPECT_EQ(fit.value("fra"), (TwipsRect{120, 240, 6000, 1110}));
    EXPECT_EQ(fit.value("lst"), (TwipsRect{120, 1410, 6000, 2910}));
    EXPECT_EQ(fit.value("btn"), (TwipsRect{6240, 240, 1500, 372}));
}

TEST(HeightFit, ATallerFrameCaptionMovesTheContentsAndWhatIsBelowTheFrame)
{
    Window w;
    w.form.contentsTop.insert("fra", 400); // the contents begin 160 lower than the form's 240
    const FormGeometry fit = w.Fit();
    EXPECT_EQ(fit.value("txt"), (TwipsRect{2280, 400, 3000, 330}));
    EXPECT_EQ(fit.value("lbl"), (TwipsRect{120, 430, 2000, 252}));
    EXPECT_EQ(fit.value("txt2"), (TwipsRect{2280, 760, 3000, 330}));
    // The frame keeps its 90 twips below the contents: 760 + 330 + 90.
    EXPECT_EQ(fit.value("fra"), (TwipsRect{120, 240, 6000, 1180}));
    // The list below moves by the 160 the frame grew and keeps its bottom at 4320.
    EXPECT_EQ(fit.value("lst"), (TwipsRect{120, 1480, 6000, 2840}));
}

TEST(HeightFit, AListGivesUpNoMoreThanHalfItsHeight)
{
    Window w;
    w.form.contentsTop.insert("fra", 2000); // 1760 lower: the frame grows 1760
    const FormGeometry fit = w.Fit();
    EXPECT_DOUBLE_EQ(fit.value("fra").H, 2780);
    EXPECT_EQ(fit.value("lst"), (TwipsRect{120, 3080, 6000, 1500}));
}

TEST(HeightFit, AControlFarBelowKeepsItsPlaceWhileTheSpaceTakesTheGrowth)
{
    Window w;
    w.places["lst"].T = 1560; // 300 below the frame, which grows 90
    w.form.need = {{"txt", 420}};
    const FormGeometry fit = w.Fit();
    EXPECT_DOUBLE_EQ(fit.value("fra").H, 1110);
    EXPECT_EQ(fit.value("lst"), (TwipsRect{120, 1560, 6000, 3000}));
}

TEST(HeightFit, ControlsThatStoodOnEachOtherAreSetApart)
{
    Window w;
    w.places["lbl2"].T = 500; // 22 twips into the caption above it
    w.places["txt2"].T = 500;
    const FormGeometry fit = w.Fit();
    EXPECT_DOUBLE_EQ(fit.value("lbl2").T, 570); // below the box of the row above, 240 + 330
    EXPECT_DOUBLE_EQ(fit.value("txt2").T, 570);
}

TEST(HeightFit, AHiddenControlMovesWithTheOthersButPushesNothing)
{
    Window w;
    w.form.need = {{"txt", 420}, {"lbl", 400}};
    w.form.hidden = {"txt"};
    const FormGeometry fit = w.Fit();
    EXPECT_DOUBLE_EQ(fit.value("txt").H, 420);
    // Only the shown caption pushes: it ends at 670 instead of 522, 148 lower.
    EXPECT_DOUBLE_EQ(fit.value("lbl2").T, 778);
    EXPECT_DOUBLE_EQ(fit.value("txt2").T, 748);
}
} // namespace

namespace
{
// A page sized by its window keeps its height: a list above a control that grew gives up the room.
TEST(HeightFit, APageKeepsItsHeightAndTheListAboveGivesWay)
{
    const FormGeometry places = {{"page", {0, 120, 2200, 3000}},
                                 {"tree", {120, 0, 2000, 2000}},
                                 {"box", {120, 2000, 2000, 880}}};
    HeightFit::Form form;
    form.children.insert(QString(), {"page"});
    form.children.insert("page", {"tree", "box"});
    form.elastic.insert("tree");
    form.need.insert("box", 1200); // 320 more; the page keeps 120 below it
    const FormGeometry fit = HeightFit::Fit(places, form);
    EXPECT_EQ(fit.value("page"), (TwipsRect{0, 120, 2200, 3000}));
    EXPECT_EQ(fit.value("tree"), (TwipsRect{120, 0, 2000, 1680}));
    EXPECT_EQ(fit.value("box"), (TwipsRect{120, 1680, 2000, 1200}));
}
} // namespace

namespace
{
// Two hundred rows of a caption and a box, 30 twips apart, listed from the bottom up; each box needs
// 30 twips more than its place, so each row moves down by what all the boxes above it grew.
TEST(HeightFit, ALongColumnOfGrowingRowsMovesEachRowByAllThatGrewAboveIt)
{
    FormGeometry places;
    HeightFit::Form form;
    QStringList bottomUp;
    for (int i = 199; i >= 0; --i) {
        const QString label = QStringLiteral("lbl(%1)").arg(i);
        const QString box = QStringLiteral("txt(%1)").arg(i);
        places.insert(label, {120, 270.0 + 360 * i, 2000, 252});
        places.insert(box, {2280, 240.0 + 360 * i, 3000, 330});
        form.need.insert(box, 360);
        bottomUp << label << box;
    }
    form.children.insert(QString(), bottomUp);
    const FormGeometry fit = HeightFit::Fit(places, form);
    EXPECT_EQ(fit.value("txt(0)"), (TwipsRect{2280, 240, 3000, 360}));
    EXPECT_EQ(fit.value("lbl(0)"), (TwipsRect{120, 270, 2000, 252}));
    EXPECT_EQ(fit.value("txt(1)"), (TwipsRect{2280, 630, 3000, 360}));   // 600 + 30
    EXPECT_EQ(fit.value("lbl(1)"), (TwipsRect{120, 660, 2000, 252}));    // 630 + 30
    EXPECT_EQ(fit.value("txt(100)"), (TwipsRect{2280, 39240, 3000, 360})); // 36240 + 100 * 30
    EXPECT_EQ(fit.value("txt(199)"), (TwipsRect{2280, 77850, 3000, 360})); // 71880 + 199 * 30
    EXPECT_EQ(fit.value("lbl(199)"), (TwipsRect{120, 77880, 2000, 252}));  // 71910 + 199 * 30
}
} // namespace
