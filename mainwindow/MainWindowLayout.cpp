/*
 * Computes the main window's layout in twips by writing rectangles into one FormGeometry table
 * keyed by indexed control names such as "cmdDown(3)". Layout raises a too-small outer size to the
 * minimum and adds the shortfall to the client size. It then gives all six page frames one
 * rectangle, runs the rules of the single page named by visiblePage, and lays out the tool bar on
 * every pass. Pass carries the table, the state, the result and the page size PW × PH. Each page
 * method reads sizes the form left in the table and rectangles it placed itself earlier in the
 * same method, so the order of its place and at calls matters. The column functions turn fractions
 * of a grid's width into whole twips, and they are stored in Result.columnWidths.
 */
#include "mainwindow/MainWindowLayout.h"

#include <cmath>

namespace MainLayout
{
namespace
{

// Indexed control name, as the widgets carry it.
QString N(const char *name, int index)
{
    // Builds the key for an indexed control: N("cmdDown", 3) gives "cmdDown(3)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

double WholeTwips(double value)
{
    // Rounds to the nearest whole twip, so 0.26 × 1001 = 260.26 gives 260.
    return std::nearbyint(value);
}

constexpr double AutoBox2Width = 2412; // the form's width of the third automatic-mode box

// The tool bar is 0.12 of the window wide, or as wide as its buttons' captions need when that is more.
double ToolBarWidth(const State &s)
{
    // A 12000-twip client gives 1440 twips unless the widest caption needs more.
    return qMax(0.12 * s.clientWidth, s.toolButtonMinWidth);
}

// PW and PH are the page frame's width and height. Layout sets them before it calls any page
// method, and every page rule is measured against them.
struct Pass {
    FormGeometry &g;
    const State &s;
    Result &r;
    double PW = 0;
    double PH = 0;

    // Returns a reference into the table, so writing through it changes the stored rectangle.
    TwipsRect &at(const QString &name) { return g[name]; }
    void place(const QString &name, double l, double t, double w, double h) { g[name] = {l, t, w, h}; }
    // Keeps the width and height the control already has in the table.
    void move(const QString &name, double l, double t)
    {
        TwipsRect &c = g[name];
        c.L = l;
        c.T = t;
    }

    void downloadPage();
    void dataPage();
    void browsePage();
    void optionPage();
    void calHistoryPage();
    void toolBar();
};

void Pass::downloadPage()
{
    const QString status = N("fraDown", 0);
    const TwipsRect kept = at(status);
    // The status frame keeps the height it has in the table, and its width is 0.6 of the page: 0.6
    // × 10320 = 6192.
    place(status, 120, 240, 0.6 * PW, kept.H);
    const TwipsRect st = at(status);

    // Lamp lefts are in the status frame's coordinates: 120, then its quarter points. A width of
    // 6192 gives 1548, 3096 and 4644.
    const double lampLefts[4] = {120, st.W / 4, st.W / 2, st.W * 3 / 4};
    const int captions[4] = {0, 1, 8, 9};
    double free = 0; // a lamp never stands on the caption before it, however long that caption is
    for (int i = 0; i < 4; ++i) {
        // A lamp goes at its quarter, or 60 twips past the previous caption when that lies further
        // right. A first caption at 380 that is 1400 wide ends at 1780, so the next lamp moves
        // from 1548 to 1840.
        move(N("shpStatus", i), qMax(lampLefts[i], free), 240);
        const TwipsRect lamp = at(N("shpStatus", i));
        move(N("lblStatus", captions[i]), lamp.L + lamp.W + 60, 240);
        const TwipsRect caption = at(N("lblStatus", captions[i]));
        free = caption.L + caption.W + 60;
    }

    const QString title = N("lblTitle", 0);
    move(title, 120, st.T + st.H + 60);
    const TwipsRect t = at(title);

    // The log is 0.55 of the page high: 0.55 × 8820 = 4851.
    place(QStringLiteral("rtbLog"), 120, t.T + t.H + 120, 0.6 * PW, 0.55 * PH);
    const TwipsRect log = at(QStringLiteral("rtbLog"));

    const QString instrument = N("fraDown", 3);
    // The instrument frame takes the rest of the page down to 120 twips above its bottom: 8820 −
    // 1257 − 4851 − 240 = 2472.
    place(instrument, 120, log.T + log.H + 120, 0.6 * PW, PH - log.T - log.H - 240);

    const QString autoFrame = N("fraDown", 1);
    // Sits 60 twips right of the log and ends 120 short of the page's right: 10320 − 6192 − 240 =
    // 3888. It keeps the height it has in the table.
    place(autoFrame, log.L + log.W + 60, 240, PW - log.W - 240, at(autoFrame).H);
    const TwipsRect af = at(autoFrame);
    // The boxes use the frame's coordinates, and each is a fifth of the frame high: 975 / 5 = 195.
    place(N("chkAutoLoad", 0), 120, 240, af.W - 240, af.H / 5);
    const TwipsRect box0 = at(N("chkAutoLoad", 0));
    place(N("chkAutoLoad", 1), 120, box0.T + box0.H + 60, af.W - 240, af.H / 5);
    // Box 2 keeps its place from the form, and is as wide as the others where its caption needs it.
    at(N("chkAutoLoad", 2)).W = qMax(AutoBox2Width, af.W - 240);

    const QString commands = N("fraDown", 2);
    // Starts directly under the automatic-mode frame, with no gap, and reaches to 120 twips above
    // the page's bottom.
    place(commands, log.L + log.W + 60, af.T + af.H, PW - log.W - 240, PH - af.T - af.H - 120);
    const TwipsRect cf = at(commands);
    // The height of each button comes from splitting the frame into nine slots after taking 900
    // twips off: (7485 − 900) / 9 ≈ 731.67.
    place(N("cmdDown", 0), 120, 240, cf.W - 240, (cf.H - 900) / 9);
    for (int k = 1; k <= 5; ++k) {
        const TwipsRect prev = at(N("cmdDown", k - 1));
        const TwipsRect first = at(N("cmdDown", 0));
        // Each button sits 120 twips below the one before it and takes the size of cmdDown(0).
        place(N("cmdDown", k), 120, prev.T + prev.H + 120, first.W, first.H);
    }

    const QString centre = QStringLiteral("fraDown3Ceneter");
    const TwipsRect inf = at(instrument);
    const TwipsRect c = at(centre);
    // Centred in the instrument frame, then raised 240 twips.
    move(centre, inf.W / 2 - c.W / 2, inf.H / 2 - c.H / 2 - 240);

    r.visibility.insert(QStringLiteral("picOptionToQuorlex"), false);
    r.visibility.insert(N("cmdDown", 5), false);

    const TwipsRect last = at(N("cmdDown", 5));
    const TwipsRect first = at(N("cmdDown", 0));
    // Leaves one empty slot below cmdDown(5), which the pass hides.
    place(QStringLiteral("cmdInportDat"), 120, last.T + 2 * (last.H + 120), first.W, first.H);
}

void Pass::dataPage()
{
    const QString tree = QStringLiteral("tvwLog");
    place(tree, 120, 240, 0.35 * PW, 0.75 * PH);
    const TwipsRect tv = at(tree);

    const QString frame = QStringLiteral("fraLog");
    // Directly under the tree, with no gap, and as wide as the tree.
    place(frame, 120, tv.T + tv.H, tv.W, PH - tv.T - tv.H - 120);
    const TwipsRect fl = at(frame);
    const TwipsRect centre = at(QStringLiteral("fraLogCenter"));
    move(QStringLiteral("fraLogCenter"), fl.W / 2 - centre.W / 2, fl.H / 2 - centre.H / 2);

    // Right of the tree with a 120-twip gap, reaching to 120 twips short of the page's right.
    place(QStringLiteral("lvwLog"), tv.L + tv.W + 120, 240, PW - tv.L - tv.W - 240, 0.42 * PH);
    const TwipsRect lv = at(QStringLiteral("lvwLog"));
    place(QStringLiteral("vfgLog"), tv.L + tv.W + 120, lv.T + lv.H + 120, lv.W, 0.42 * PH);
    const TwipsRect grid = at(QStringLiteral("vfgLog"));

    // Indented past the tree by 180 twips plus half the button's own width, which is 0.15 of the
    // grid. Its height fills down to 240 twips above the page's bottom.
    place(QStringLiteral("cmdDetail"), tv.L + tv.W + 180 + 0.3 * grid.W / 2, grid.T + grid.H + 240,
          0.3 * grid.W, PH - grid.T - grid.H - 480);
    const TwipsRect detail = at(QStringLiteral("cmdDetail"));
    place(QStringLiteral("cmdListCSV"), detail.L + detail.W + 180, detail.T, detail.W, detail.H);
    move(QStringLiteral("chkRawData"), detail.L + detail.W + 100, detail.T);

    r.columnWidths.insert(QStringLiteral("vfgLog"),
                          PreviewColumnWidths(s.previewColumns, grid.W, s.englishEdition));
}

void Pass::browsePage()
{
    // The browse table is shown only when tableOption is on.
    r.visibility.insert(QStringLiteral("vfgBrowse"), s.tableOption);

    // The row of boxes starts after the room of the form's two view options (855 twips each); its
    // first box's top and height anchor the grid area.
    // Each box is as wide as its caption needs where that is more than it was drawn.
    const QString row[] = {QStringLiteral("chkEvent"), QStringLiteral("chkOutline")};
    const auto placeBox = [&](int i, double left) {
        const TwipsRect box = at(row[i]);
        place(row[i], left, 240, qMax(box.W, s.browseBoxWidths[size_t(i)]), box.H);
    };
    // 120 + 2 × (855 + 120) = 2070. chkOutline then follows at 2070 + 1200 + 120 = 3390 when
    // neither box is widened.
    placeBox(0, 120 + 2 * (855 + 120));
    const TwipsRect first = at(row[0]);
    placeBox(1, first.L + first.W + 120);
    // opt is the rectangle the grid area starts below, which is the first box unless the buttons
    // drop to their own row.
    TwipsRect opt = first;
    double boxesRight = 0; // where the boxes' captions end
    // A box with a width of 0 is hidden, so it does not push the buttons.
    for (int i = 0; i < 2; ++i) {
        if (s.browseBoxWidths[size_t(i)] > 0)
            boxesRight = qMax(boxesRight, at(row[i]).L + s.browseBoxWidths[size_t(i)]);
    }

    // The buttons are 0.12 of the table wide, or as wide as their captions need when that is more.
    const double tableWidth = PW - 240;
    const double buttonWidth = qMax(0.12 * tableWidth, s.browseButtonMinWidth);
    // Print, Export and Summary touch each other; 240 twips part them from Return.
    const double buttonsLeft = 120 + tableWidth - 4 * buttonWidth - 240;
    // Where a large font leaves the buttons no room beside the boxes, they take a row of their own.
    const double buttonsTop = buttonsLeft < boxesRight + 120 ? opt.T + opt.H + 60 : 240;
    // The Return button, cmdBrowse(4), is flush with the table's right edge and as high as
    // chkEvent.
    place(N("cmdBrowse", 4), 120 + tableWidth - buttonWidth, buttonsTop, buttonWidth, at(QStringLiteral("chkEvent")).H);
    const int order[] = {4, 3, 2, 0};
    for (int i = 1; i < 4; ++i) {
        const TwipsRect prev = at(N("cmdBrowse", order[i - 1]));
        const double gap = order[i] == 3 ? 240 : 0;
        // The new left is the previous button's left minus its width, so neighbours touch. Only
        // the step to cmdBrowse(3) adds the 240-twip gap.
        place(N("cmdBrowse", order[i]), prev.L - prev.W - gap, buttonsTop, prev.W, prev.H);
    }
    if (buttonsTop > 240)
        opt = at(N("cmdBrowse", 4)); // what follows starts below the buttons' row

    const QString summary = QStringLiteral("vfgSummary");
    const QString table = QStringLiteral("vfgBrowse");
    if (s.summaryVisible) {
        // The summary takes 0.3 of the page beside the table, or 0.8 when the table view is off.
        const double h = s.tableOption ? 0.3 * PH : 0.8 * PH;
        place(summary, 120, opt.T + opt.H + 120, PW - 240, h);
        const TwipsRect sm = at(summary);
        // The table's bottom lands 120 twips above the page's bottom: its top plus its height
        // gives PH − 120.
        place(table, 120, sm.T + sm.H + 120, PW - 240, PH - sm.T - sm.H - 240);
    } else {
        place(table, 120, opt.T + opt.H + 120, PW - 240, PH - opt.T - opt.H - 240);
    }
    const TwipsRect tb = at(table);

    r.columnWidths.insert(table, BrowseColumnWidths(s.browseColumns, tb.W));
    if (s.summaryVisible)
        r.columnWidths.insert(summary, SummaryColumnWidths(s.summaryColumns, at(summary).W));
}

void Pass::optionPage()
{
    const QString font = N("fraOption", 0);
    // The font frame is 0.3 of the page wide and 0.9 of it high.
    place(font, 120, 240, 0.3 * PW, 0.9 * PH);
    const TwipsRect f = at(font);
    const TwipsRect c0 = at(QStringLiteral("fraOptionCenter0"));
    move(QStringLiteral("fraOptionCenter0"), f.W / 2 - c0.W / 2, f.H / 2 - c0.H / 2);

    const QString status = N("fraOption", 1);
    // Shortened by one button height plus 120, so the button row below it ends level with the font
    // frame's bottom.
    place(status, f.L + f.W + 120, 240, PW - f.L - f.W - 360, f.H - at(N("cmdOption", 0)).H - 120);
    const TwipsRect st = at(status);

    const TwipsRect u = at(N("cmdOption", 0));
    // Each of the four buttons is a 4.2nd of the status frame wide and keeps its own height.
    place(N("cmdOption", 0), st.L, st.T + st.H + 120, st.W / 4.2, u.H);
    for (int k = 1; k <= 3; ++k) {
        const TwipsRect prev = at(N("cmdOption", k - 1));
        place(N("cmdOption", k), prev.L + prev.W + 120, st.T + st.H + 120, st.W / 4.2,
              at(N("cmdOption", k)).H);
    }
    const TwipsRect c1 = at(QStringLiteral("fraOptionCenter1"));
    move(QStringLiteral("fraOptionCenter1"), st.W / 2 - c1.W / 2, st.H / 2 - c1.H / 2);
}

// The list fills the page below its options and button.
void Pass::calHistoryPage()
{
    const QString list = QStringLiteral("vfgHistory");
    // Keeps its top from the table. It spans the page with 120-twip margins and reaches to 120
    // above the page's bottom.
    place(list, 120, at(list).T, PW - 240, PH - at(list).T - 120);
}

void Pass::toolBar()
{
    const double W = s.clientWidth;
    const double H = s.clientHeight;
    const double T = ToolBarWidth(s);
    // Right-aligned 120 twips inside the client. Four buttons share (H − 840) / 4 each: with a
    // 9000-twip client that is 2040, at tops 180, 2340, 4500 and 6660.
    place(N("cmdInst", 0), W - T - 120, 180, T, (H - 840) / 4);
    int prev = 0;
    // Only buttons 0, 2, 4 and 5 are placed. Buttons 1 and 3 are never written to the table.
    for (int index : {2, 4, 5}) {
        const TwipsRect p = at(N("cmdInst", prev));
        const TwipsRect first = at(N("cmdInst", 0));
        place(N("cmdInst", index), first.L, p.T + p.H + 120, first.W, first.H);
        prev = index;
    }
}

} // namespace

QString PageName(int page)
{
    return N("fraMenu", page);
}

Result Layout(FormGeometry &geometry, const State &state)
{
    Result r;
    // A minimized window leaves the table untouched, and laidOut stays false.
    if (state.minimized)
        return r;
    r.laidOut = true;

    // Works on a copy, because a raised outer size enlarges the client size used below.
    State s = state;
    r.outerWidth = s.outerWidth;
    r.outerHeight = s.outerHeight;
    // Each direction is checked by itself. An outer width of 9120 is raised to 11640, and 2520 is
    // added to the client width.
    if (s.outerWidth < MinOuterWidth) {
        s.clientWidth += MinOuterWidth - s.outerWidth;
        r.outerWidth = MinOuterWidth;
        r.resized = true;
    }
    if (s.outerHeight < MinOuterHeight) {
        s.clientHeight += MinOuterHeight - s.outerHeight;
        r.outerHeight = MinOuterHeight;
        r.resized = true;
    }

    Pass pass{geometry, s, r};
    const double T = ToolBarWidth(s);
    // Every page frame gets the same rectangle, not only the visible one.
    for (int i = 0; i < PageCount; ++i)
        pass.place(PageName(i), 0, 120, s.clientWidth - T - 240, s.clientHeight - 180);
    pass.PW = s.clientWidth - T - 240;
    pass.PH = s.clientHeight - 180;

    // Page 1 and a visiblePage of −1 fall to the default, and only the tool bar is laid out.
    switch (s.visiblePage) {
    case 0:
        pass.downloadPage();
        break;
    case 2:
        pass.dataPage();
        break;
    case 3:
        pass.browsePage();
        break;
    case 4:
        pass.calHistoryPage();
        break;
    case 5:
        pass.optionPage();
        break;
    default:
        break; // no page shown, or a page without rules
    }
    pass.toolBar();
    return r;
}

// For 2 to 5 columns, the last column gets no width. For 5 columns the fractions add up to 1.3 of
// the grid. For 7 columns, only the non-English edition gets widths. Any other count gives an
// empty list.
ColumnWidths PreviewColumnWidths(int columns, double w, bool englishEdition)
{
    ColumnWidths out;
    auto set = [&](int col, double fraction) { out.append({col, WholeTwips(fraction * w)}); };
    switch (columns) {
    case 2:
        set(0, 0.3);
        break;
    case 3:
        set(0, 0.3);
        set(1, 0.7 / 2);
        break;
    case 4:
        set(0, 0.3);
        for (int c = 1; c <= 2; ++c)
            set(c, 0.7 / 3);
        break;
    case 5:
        set(0, 0.25);
        for (int c = 1; c <= 3; ++c)
            set(c, 0.7 / 2);
        break;
    case 7:
        if (!englishEdition) {
            set(0, 0.2);
            for (int c = 1; c <= 5; ++c)
                set(c, 0.8 / 6);
        }
        break;
    default:
        break;
    }
    return out;
}

ColumnWidths BrowseColumnWidths(int columns, double w)
{
    // Column c gets entry c of its list. Counts 2 to 7 leave the last column out, while 8 and 9
    // each set eight columns.
    static const QHash<int, QList<double>> table = {
        {2, {0.29}},
        {3, {0.29, 0.71 / 2}},
        {4, {0.07, 0.22, 0.71 / 2}},
        {5, {0.1, 0.3, 0.2, 0.2}},
        {6, {0.07, 0.19, 0.7 / 2, 0.7 / 2, 0.7 / 2}},
        {7, {0.07, 0.22, 0.14, 0.14, 0.14, 0.14}},
        {8, {0.05, 0.19, 0.75 / 4, 0.75 / 4, 0.75 / 4, 0.75 / 4, 0.75 / 4, 0.75 / 4}},
        {9, {0.05, 0.16, 0.07, 0.12, 0.12, 0.12, 0.12, 0.12}},
    };
    ColumnWidths out;
    // A count missing from the table yields an empty list, so no widths.
    const QList<double> fractions = table.value(columns);
    for (int c = 0; c < fractions.size(); ++c)
        out.append({c, WholeTwips(fractions[c] * w)});
    return out;
}

ColumnWidths SummaryColumnWidths(int columns, double w)
{
    ColumnWidths out;
    // The first column is 0.26 of the grid and every other column 0.35. At 1001 twips that gives
    // 260, 350 and 350.
    for (int c = 0; c < columns; ++c)
        out.append({c, WholeTwips((c == 0 ? 0.26 : 0.7 / 2) * w)});
    return out;
}

} // namespace MainLayout
