/*
 * Checks MainLayout with gtest against worked numbers. KeptSizes supplies the form sizes the
 * layout reads but does not set. Window builds a State whose outer size is 120 twips wider and 360
 * taller than the client. Most tests use a 12000 × 9000 client, which gives a 1440-twip tool bar
 * and a 10320 × 8820 page. ExpectRect compares each edge within 1e-6. The tests cover each page's
 * rules, the minimum-size rule, the minimized case, a repeated pass, and the column fraction
 * tables.
 */
#include "mainwindow/MainWindowLayout.h"

#include <gtest/gtest.h>

namespace
{

// The sizes the form gives the controls the layout keeps.
FormGeometry KeptSizes()
{
    FormGeometry g;
    // A width of 0 here is never read, because the layout sets these widths. Only the height of
    // 612 is kept.
    g["fraDown(0)"] = {0, 0, 0, 612};
    for (int i = 0; i < 4; ++i)
        g[QStringLiteral("shpStatus(%1)").arg(i)] = {0, 0, 200, 200};
    g["lblStatus(0)"] = {0, 0, 1092, 252};
    for (int i : {1, 8, 9})
        g[QStringLiteral("lblStatus(%1)").arg(i)] = {0, 0, 852, 252};
    g["lblTitle(0)"] = {0, 0, 1500, 225};
    g["fraDown(1)"] = {0, 0, 0, 975};
    // Gives chkAutoLoad(2) the place it keeps from the form, at 120, 720.
    g["chkAutoLoad(2)"] = {120, 720, 2412, 204};
    g["fraDown3Ceneter"] = {0, 0, 5055, 975};
    g["fraLogCenter"] = {0, 0, 2655, 975};
    g["chkRawData"] = {0, 0, 1215, 465};
    g["chkEvent"] = {0, 0, 1200, 252};
    g["chkOutline"] = {0, 0, 1300, 252};
    g["fraOptionCenter0"] = {0, 0, 2055, 3135};
    g["fraOptionCenter1"] = {0, 0, 5895, 2595};
    for (int i = 0; i < 4; ++i)
        g[QStringLiteral("cmdOption(%1)").arg(i)] = {0, 0, 1000, 372};
    return g;
}

MainLayout::State Window(double w, double h, int page)
{
    MainLayout::State s;
    s.outerWidth = w + 120; // a frame of 60 twips each side and a 300-twip title bar
    s.outerHeight = h + 360;
    s.clientWidth = w;
    s.clientHeight = h;
    s.visiblePage = page;
    return s;
}

void ExpectRect(const FormGeometry &g, const char *name, TwipsRect want)
{
    // An ASSERT inside a helper only leaves the helper. The caller goes on after the failure is
    // recorded.
    ASSERT_TRUE(g.contains(name)) << name;
    const TwipsRect got = g.value(name);
    EXPECT_NEAR(got.L, want.L, 1e-6) << name << " left";
    EXPECT_NEAR(got.T, want.T, 1e-6) << name << " top";
    EXPECT_NEAR(got.W, want.W, 1e-6) << name << " width";
    EXPECT_NEAR(got.H, want.H, 1e-6) << name << " height";
}

TEST(MainWindowLayout, WorkedExampleOfTheDownloadPageAndToolBar)
{
    FormGeometry g = KeptSizes();
    // An outer size of 12120 × 9360 is above the minimum, so nothing is resized.
    const MainLayout::Result r = MainLayout::Layout(g, Window(12000, 9000, 0));
    ASSERT_TRUE(r.laidOut);
    EXPECT_FALSE(r.resized);

    for (int i = 0; i < 6; ++i)
        ExpectRect(g, qPrintable(MainLayout::PageName(i)), {0, 120, 10320, 8820});
    // Left edge 12000 − 1440 − 120 = 10440, and height (9000 − 840) / 4 = 2040.
    ExpectRect(g, "cmdInst(0)", {10440, 180, 1440, 2040});
    ExpectRect(g, "cmdInst(2)", {10440, 2340, 1440, 2040});
    ExpectRect(g, "cmdInst(4)", {10440, 4500, 1440, 2040});
    ExpectRect(g, "cmdInst(5)", {10440, 6660, 1440, 2040});
    // KeptSizes holds no tool buttons 1 or 3, and the layout never adds them.
    EXPECT_FALSE(g.contains("cmdInst(1)"));
    EXPECT_FALSE(g.contains("cmdInst(3)"));

    // 0.6 × 10320 = 6192, with the kept height of 612.
    ExpectRect(g, "fraDown(0)", {120, 240, 6192, 612});
    // Top 240 + 612 + 60 = 912.
    ExpectRect(g, "lblTitle(0)", {120, 912, 1500, 225});
    // Top 912 + 225 + 120 = 1257, and height 0.55 × 8820 = 4851.
    ExpectRect(g, "rtbLog", {120, 1257, 6192, 4851});
    // Top 1257 + 4851 + 120 = 6228, and height 8820 − 6108 − 240 = 2472.
    ExpectRect(g, "fraDown(3)", {120, 6228, 6192, 2472});
    // Left 120 + 6192 + 60 = 6372, and width 10320 − 6192 − 240 = 3888.
    ExpectRect(g, "fraDown(1)", {6372, 240, 3888, 975});
    // Top 240 + 975 = 1215, directly under fraDown(1).
    ExpectRect(g, "fraDown(2)", {6372, 1215, 3888, 8820 - 1215 - 120});
}

TEST(MainWindowLayout, DownloadPageInnerPlaces)
{
    FormGeometry g = KeptSizes();
    const MainLayout::Result r = MainLayout::Layout(g, Window(12000, 9000, 0));

    // Lamps at quarters of the status frame, each caption 60 twips right of its lamp.
    ExpectRect(g, "shpStatus(0)", {120, 240, 200, 200});
    // Quarters of 6192 are 1548, 3096 and 4644. Each caption's left is the lamp's left + 200 + 60.
    ExpectRect(g, "shpStatus(1)", {1548, 240, 200, 200});
    ExpectRect(g, "shpStatus(2)", {3096, 240, 200, 200});
    ExpectRect(g, "shpStatus(3)", {4644, 240, 200, 200});
    ExpectRect(g, "lblStatus(0)", {380, 240, 1092, 252});
    ExpectRect(g, "lblStatus(1)", {1808, 240, 852, 252});
    ExpectRect(g, "lblStatus(8)", {3356, 240, 852, 252});
    ExpectRect(g, "lblStatus(9)", {4904, 240, 852, 252});

    // A caption longer than its quarter moves the lamps after it on: 60 twips after the caption.
    g["lblStatus(0)"].W = 1400;
    // The same table is laid out again, so only the widened caption differs from the first pass.
    MainLayout::Layout(g, Window(12000, 9000, 0));
    ExpectRect(g, "lblStatus(0)", {380, 240, 1400, 252});
    // The caption ends at 380 + 1400 = 1780, plus 60 gives 1840, past the quarter at 1548.
    ExpectRect(g, "shpStatus(1)", {1840, 240, 200, 200});
    ExpectRect(g, "lblStatus(1)", {2100, 240, 852, 252});
    // lblStatus(1) ends at 2100 + 852 = 2952, plus 60 gives 3012, which is short of 3096.
    ExpectRect(g, "shpStatus(2)", {3096, 240, 200, 200}); // its quarter is still clear

    // Width 3888 − 240 = 3648, height 975 / 5 = 195, and the second box's top is 240 + 195 + 60 =
    // 495.
    ExpectRect(g, "chkAutoLoad(0)", {120, 240, 3648, 195});
    ExpectRect(g, "chkAutoLoad(1)", {120, 495, 3648, 195});
    // Keeps its place from the form, as wide as the boxes above it so that a larger font shows its caption.
    ExpectRect(g, "chkAutoLoad(2)", {120, 720, 3648, 204});

    // Equal slots of (7485 - 900) / 9 = 731.67, 120 apart.
    const double slot = (8820.0 - 1215 - 120 - 900) / 9;
    for (int k = 0; k <= 5; ++k)
        ExpectRect(g, qPrintable(QStringLiteral("cmdDown(%1)").arg(k)),
                   {120, 240 + k * (slot + 120), 3648, slot});
    // Import button two slots below cmdDown(5).
    ExpectRect(g, "cmdInportDat", {120, 240 + 7 * (slot + 120), 3648, slot});

    // Identity frame centred in fraDown(3), raised by 240.
    ExpectRect(g, "fraDown3Ceneter", {6192 / 2.0 - 5055 / 2.0, 2472 / 2.0 - 975 / 2.0 - 240, 5055, 975});

    // The default of true makes a missing entry fail the check.
    EXPECT_EQ(r.visibility.value("cmdDown(5)", true), false);
    EXPECT_EQ(r.visibility.value("picOptionToQuorlex", true), false);
}

TEST(MainWindowLayout, MinimumSizeIsKeptInEachDirectionByItself)
{
    struct Case {
        double clientW, clientH;
        double wantOuterW, wantOuterH;
        bool resized;
    };
    // 9000 + 120 = 9120 is below 11640, so 2520 is added to the width, while 9360 ≥ 8250 keeps the
    // height. In the last case both outer sizes equal the minimum, which is not less, so nothing
    // changes.
    const Case cases[] = {
        {9000, 9000, 11640, 9360, true},   // too narrow: widened, height kept
        {12000, 6000, 12120, 8250, true},  // too low: raised, width kept
        {5000, 4000, 11640, 8250, true},   // both
        {11520, 7890, 11640, 8250, false}, // exactly the minimum
    };
    for (const Case &c : cases) {
        FormGeometry g = KeptSizes();
        const MainLayout::Result r = MainLayout::Layout(g, Window(c.clientW, c.clientH, 0));
        EXPECT_EQ(r.resized, c.resized) << c.clientW << "x" << c.clientH;
        EXPECT_DOUBLE_EQ(r.outerWidth, c.wantOuterW);
        EXPECT_DOUBLE_EQ(r.outerHeight, c.wantOuterH);
        // The pass goes on with the client size that results.
        const double W = c.wantOuterW - 120;
        const double H = c.wantOuterH - 360;
        // The tool button captions need no width here, so the tool bar is 0.12 of the client.
        ExpectRect(g, "fraMenu(0)", {0, 120, W - 0.12 * W - 240, H - 180});
    }
}

TEST(MainWindowLayout, MinimizedWindowIsNotLaidOut)
{
    FormGeometry g = KeptSizes();
    const FormGeometry before = g;
    // 100 × 100 would need raising, but the minimized check comes first, so resized stays false.
    MainLayout::State s = Window(100, 100, 0);
    s.minimized = true;
    const MainLayout::Result r = MainLayout::Layout(g, s);
    EXPECT_FALSE(r.laidOut);
    EXPECT_FALSE(r.resized);
    EXPECT_EQ(g, before);
}

TEST(MainWindowLayout, OnlyTheVisiblePageMovesAndASecondPassChangesNothing)
{
    FormGeometry g = KeptSizes();
    MainLayout::Layout(g, Window(12000, 9000, 0));
    const TwipsRect logBefore = g.value("rtbLog");

    // The tool bar is 0.12 × 15000 = 1800, and the page 15000 − 1800 − 240 wide.
    MainLayout::Layout(g, Window(15000, 11000, 2));
    EXPECT_EQ(g.value("rtbLog"), logBefore); // the Download page keeps its last places
    ExpectRect(g, "tvwLog", {120, 240, 0.35 * (15000 - 1800 - 240), 0.75 * (11000 - 180)});

    const FormGeometry once = g;
    // Every rule reads only kept sizes and rectangles set earlier in the same pass, so the same
    // state gives the same table.
    MainLayout::Layout(g, Window(15000, 11000, 2));
    EXPECT_EQ(g, once);

    FormGeometry none = KeptSizes();
    // A visiblePage of −1 runs no page rules, yet the tool bar is still placed.
    MainLayout::Layout(none, Window(12000, 9000, -1));
    EXPECT_FALSE(none.contains("rtbLog"));
    EXPECT_FALSE(none.contains("tvwLog"));
    EXPECT_TRUE(none.contains("cmdInst(5)"));
}

TEST(MainWindowLayout, DataPage)
{
    FormGeometry g = KeptSizes();
    MainLayout::State s = Window(12000, 9000, 2);
    // Three preview columns give widths for columns 0 and 1 only.
    s.previewColumns = 3;
    const MainLayout::Result r = MainLayout::Layout(g, s);
    const double PW = 10320, PH = 8820;
    const double tw = 0.35 * PW, th = 0.75 * PH;
    ExpectRect(g, "tvwLog", {120, 240, tw, th});
    ExpectRect(g, "fraLog", {120, 240 + th, tw, PH - 240 - th - 120});
    const double flH = PH - 240 - th - 120;
    ExpectRect(g, "fraLogCenter", {tw / 2 - 2655 / 2.0, flH / 2 - 975 / 2.0, 2655, 975});
    // The width of the list and the grid: the page minus the tree and the three margins.
    const double lw = PW - 120 - tw - 240;
    ExpectRect(g, "lvwLog", {tw + 240, 240, lw, 0.42 * PH});
    ExpectRect(g, "vfgLog", {tw + 240, 240 + 0.42 * PH + 120, lw, 0.42 * PH});
    const double gridBottom = 240 + 0.42 * PH + 120 + 0.42 * PH;
    // The left edge is the tree's right plus 180 plus half the button's 0.3 × lw width.
    const TwipsRect detail{120 + tw + 180 + 0.3 * lw / 2, gridBottom + 240, 0.3 * lw, PH - gridBottom - 480};
    ExpectRect(g, "cmdDetail", detail);
    ExpectRect(g, "cmdListCSV", {detail.L + detail.W + 180, detail.T, detail.W, detail.H});
    ExpectRect(g, "chkRawData", {detail.L + detail.W + 100, detail.T, 1215, 465});

    const ColumnWidths cols = r.columnWidths.value("vfgLog");
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[0], qMakePair(0, std::nearbyint(0.3 * lw)));
    EXPECT_EQ(cols[1], qMakePair(1, std::nearbyint(0.35 * lw)));
}

TEST(MainWindowLayout, PreviewColumnRules)
{
    struct Case {
        int columns;
        bool english;
        QList<double> fractions; // for columns 0, 1, ...
    };
    const Case cases[] = {
        {2, true, {0.3}},
        {3, true, {0.3, 0.35}},
        {4, true, {0.3, 0.7 / 3, 0.7 / 3}},
        {5, true, {0.25, 0.35, 0.35, 0.35}}, // together wider than the grid
        {7, false, {0.2, 0.8 / 6, 0.8 / 6, 0.8 / 6, 0.8 / 6, 0.8 / 6}},
        {7, true, {}},
        {6, false, {}},
        {1, true, {}},
    };
    // An odd width makes the products fractional, which exercises the rounding.
    const double w = 6001;
    for (const Case &c : cases) {
        const ColumnWidths got = MainLayout::PreviewColumnWidths(c.columns, w, c.english);
        ASSERT_EQ(got.size(), c.fractions.size()) << c.columns << " columns";
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, i);
            EXPECT_EQ(got[i].second, std::nearbyint(c.fractions[i] * w)) << c.columns << " col " << i;
        }
    }
}

TEST(MainWindowLayout, BrowseColumnRules)
{
    const double w = 10000;
    const ColumnWidths six = MainLayout::BrowseColumnWidths(6, w);
    ASSERT_EQ(six.size(), 5); // the last column keeps its width
    double sum = 0;
    for (const auto &c : six)
        sum += c.second;
    // 700 + 1900 + 3 × 3500 = 13100.
    EXPECT_DOUBLE_EQ(sum, 13100); // 1.31 of the grid

    const ColumnWidths eight = MainLayout::BrowseColumnWidths(8, w);
    ASSERT_EQ(eight.size(), 8);
    // 0.05, 0.19 and 0.75 / 4 of 10000.
    EXPECT_EQ(eight[0].second, 500);
    EXPECT_EQ(eight[1].second, 1900);
    EXPECT_EQ(eight[7].second, 1875);

    const ColumnWidths nine = MainLayout::BrowseColumnWidths(9, w);
    ASSERT_EQ(nine.size(), 8);
    // The third and fourth fractions of the nine-column list, 0.07 and 0.12.
    EXPECT_EQ(nine[2].second, 700);
    EXPECT_EQ(nine[3].second, 1200);

    // Counts missing from the fraction table give no widths.
    EXPECT_TRUE(MainLayout::BrowseColumnWidths(10, w).isEmpty());
    EXPECT_TRUE(MainLayout::BrowseColumnWidths(1, w).isEmpty());

    const ColumnWidths summary = MainLayout::SummaryColumnWidths(3, 1001);
    ASSERT_EQ(summary.size(), 3);
    // 260.26 rounds to 260 and 350.35 to 350.
    EXPECT_EQ(summary[0].second, 260);
    EXPECT_EQ(summary[1].second, 350);
    EXPECT_EQ(summary[2].second, 350);
}

TEST(MainWindowLayout, LogBrowsePageWithAndWithoutSummary)
{
    const double PW = 10320, PH = 8820;
    {
        FormGeometry g = KeptSizes();
        MainLayout::State s = Window(12000, 9000, 3);
        // Four columns give three widths.
        s.browseColumns = 4;
        const MainLayout::Result r = MainLayout::Layout(g, s);
        // Without the summary the table starts 612 twips from the page's top.
        ExpectRect(g, "vfgBrowse", {120, 612, PW - 240, PH - 240 - 252 - 240});
        // 120 + 2 × (855 + 120) = 2070. chkOutline is at 2070 + 1200 + 120 = 3390.
        ExpectRect(g, "chkEvent", {2070, 240, 1200, 252});
        ExpectRect(g, "chkOutline", {3390, 240, 1300, 252});
        const double tw = PW - 240;
        // 0.12 × 10080 = 1209.6. With the box widths left at 0, the buttons stay on the row at
        // 240.
        ExpectRect(g, "cmdBrowse(4)", {120 + tw - 0.12 * tw, 240, 0.12 * tw, 252});
        const double bw = 0.12 * tw;
        const double l3 = 120 + tw - bw - bw - 240;
        ExpectRect(g, "cmdBrowse(3)", {l3, 240, bw, 252});
        // Print, Export and Summary touch each other.
        ExpectRect(g, "cmdBrowse(2)", {l3 - bw, 240, bw, 252});
        ExpectRect(g, "cmdBrowse(0)", {l3 - 2 * bw, 240, bw, 252});
        EXPECT_FALSE(g.contains("cmdBrowse(1)"));
        EXPECT_TRUE(r.visibility.value("vfgBrowse"));
        EXPECT_EQ(r.columnWidths.value("vfgBrowse").size(), 3);
        EXPECT_FALSE(r.columnWidths.contains("vfgSummary"));

        // Captions wider than 0.12 of the table widen every button of the row alike.
        s.browseButtonMinWidth = 1400;
        MainLayout::Layout(g, s);
        ExpectRect(g, "cmdBrowse(4)", {120 + tw - 1400, 240, 1400, 252});
        ExpectRect(g, "cmdBrowse(3)", {120 + tw - 2800 - 240, 240, 1400, 252});
        ExpectRect(g, "cmdBrowse(2)", {120 + tw - 4200 - 240, 240, 1400, 252});
        ExpectRect(g, "cmdBrowse(0)", {120 + tw - 5600 - 240, 240, 1400, 252});
        // and a narrower need leaves the buttons 0.12 of the table wide
        s.browseButtonMinWidth = 600;
        MainLayout::Layout(g, s);
        ExpectRect(g, "cmdBrowse(4)", {120 + tw - 0.12 * tw, 240, 0.12 * tw, 252});
    }
    {
        FormGeometry g = KeptSizes();
        MainLayout::State s = Window(12000, 9000, 3);
        s.summaryVisible = true;
        s.summaryColumns = 2;
        const MainLayout::Result r = MainLayout::Layout(g, s);
        // The summary starts where the table would, and is 0.3 of the page high beside a shown
        // table.
        ExpectRect(g, "vfgSummary", {120, 612, PW - 240, 0.3 * PH});
        ExpectRect(g, "vfgBrowse", {120, 612 + 0.3 * PH + 120, PW - 240, PH - 612 - 0.3 * PH - 240});
        EXPECT_EQ(r.columnWidths.value("vfgSummary").size(), 2);
    }
    {
        // A bar-hole log: no table view, the summary alone at 0.8 of the page.
        FormGeometry g = KeptSizes();
        MainLayout::State s = Window(12000, 9000, 3);
        s.tableOption = false;
        s.summaryVisible = true;
        const MainLayout::Result r = MainLayout::Layout(g, s);
        ExpectRect(g, "vfgSummary", {120, 612, PW - 240, 0.8 * PH});
        // tableOption off hides vfgBrowse.
        EXPECT_FALSE(r.visibility.value("vfgBrowse", true));
    }
}

TEST(MainWindowLayout, OptionPageButtonRowEndsWithTheFontFrame)
{
    FormGeometry g = KeptSizes();
    MainLayout::Layout(g, Window(12000, 9000, 5));
    const double PW = 10320, PH = 8820;
    // 0.3 × 10320 = 3096 wide and 0.9 × 8820 = 7938 high.
    const TwipsRect f{120, 240, 0.3 * PW, 0.9 * PH};
    ExpectRect(g, "fraOption(0)", f);
    ExpectRect(g, "fraOptionCenter0", {f.W / 2 - 2055 / 2.0, f.H / 2 - 3135 / 2.0, 2055, 3135});
    // Shortened by the 372-twip button height plus 120.
    const TwipsRect st{f.L + f.W + 120, 240, PW - f.L - f.W - 360, f.H - 372 - 120};
    ExpectRect(g, "fraOption(1)", st);
    ExpectRect(g, "fraOptionCenter1", {st.W / 2 - 5895 / 2.0, st.H / 2 - 2595 / 2.0, 5895, 2595});
    const double bw = st.W / 4.2;
    for (int k = 0; k < 4; ++k)
        ExpectRect(g, qPrintable(QStringLiteral("cmdOption(%1)").arg(k)),
                   {st.L + k * (bw + 120), st.T + st.H + 120, bw, 372});
    const TwipsRect u = g.value("cmdOption(0)");
    // The button bottom is (240 + 7938 − 492) + 120 + 372 = 8178, which equals the font frame's
    // 240 + 7938.
    EXPECT_NEAR(u.T + u.H, f.T + f.H, 1e-6);
}

} // namespace
