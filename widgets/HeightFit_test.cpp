// The height fit on places in twips, with worked figures.
#include "widgets/HeightFit.h"

#include <gtest/gtest.h>

namespace
{
// A window holding a frame "fra" (captioned) and below it a list "lst"; in the frame a caption row
// "lbl" + "txt" and a second row "lbl2" + "txt2".
struct Window {
    FormGeometry places = {
        {"fra", {120, 240, 6000, 1200}},  {"lst", {120, 1560, 6000, 3000}}, {"btn", {6240, 240, 1500, 372}},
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
    // The frame had 270 twips below its contents: enough, it keeps its height; so the list stays.
    EXPECT_EQ(fit.value("fra"), (TwipsRect{120, 240, 6000, 1200}));
    EXPECT_EQ(fit.value("lst"), (TwipsRect{120, 1560, 6000, 3000}));
    EXPECT_EQ(fit.value("btn"), (TwipsRect{6240, 240, 1500, 372}));
}

TEST(HeightFit, ATallerFrameCaptionMovesTheContentsAndWhatIsBelowTheFrame)
{
    Window w;
    w.places["fra"].H = 1020;           // 90 twips below the second row
    w.form.contentsTop.insert("fra", 400); // the contents begin 160 lower than the form's 240
    const FormGeometry fit = w.Fit();
    EXPECT_EQ(fit.value("txt"), (TwipsRect{2280, 400, 3000, 330}));
    EXPECT_EQ(fit.value("lbl"), (TwipsRect{120, 430, 2000, 252}));
    EXPECT_EQ(fit.value("txt2"), (TwipsRect{2280, 760, 3000, 330}));
    // The frame keeps its 90 twips below the contents: 760 + 330 + 90.
    EXPECT_EQ(fit.value("fra"), (TwipsRect{120, 240, 6000, 1180}));
    // The list below moves by the 160 the frame grew and keeps its bottom at 4560.
    EXPECT_EQ(fit.value("lst"), (TwipsRect{120, 1720, 6000, 2840}));
}

TEST(HeightFit, AListGivesUpNoMoreThanHalfItsHeight)
{
    Window w;
    w.places["fra"].H = 1020;
    w.form.contentsTop.insert("fra", 2000); // 1760 lower: the frame grows 1760
    const FormGeometry fit = w.Fit();
    EXPECT_DOUBLE_EQ(fit.value("fra").H, 2780);
    EXPECT_EQ(fit.value("lst"), (TwipsRect{120, 3320, 6000, 1500}));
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
