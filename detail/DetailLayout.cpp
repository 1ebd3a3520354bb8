/*
 * Computes the detail window's control rectangles in twips from the client size and a few measured
 * sizes. The frame is the client area less 0.12 of its width and 240 twips. The grids, graph, box
 * rows and buttons are placed inside the frame from fixed offsets. Rectangles are keyed by control
 * name in a FormGeometry. Grid column widths are fractions of the grid width W, rounded to whole
 * twips.
 */
#include "detail/DetailLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double OptionTop = 240;
constexpr double OptionHeight = 252;
constexpr double BoxHeight = 252;
// The grids and the graph start 120 twips below the option buttons.
constexpr double T0 = OptionTop + OptionHeight + 120; // 612

struct Box {
    const char *name;
    double width;
};
// Compute places box i at lefts[i] with this width.
constexpr Box SeriesBoxes[] = {{"chkBrowse(0)", 2175}, {"chkBrowse(1)", 1875}, {"chkBrowse(2)", 1995},
                               {"chkBrowse(3)", 2415}};

// std::round rounds halves away from zero, so 705.6 becomes 706.
double Whole(double twips)
{
    return std::round(twips);
}
} // namespace

namespace DetailLayout
{

ColumnWidths TableColumnWidths(int cols, double W)
{
    // Fractions of W by column count; columns past the list keep their widths.
    static const std::vector<std::vector<double>> fractions = {
        {0.29},
        {0.29, 0.71 / 2},
        {0.07, 0.22, 0.71 / 2},
        {0.10, 0.30, 0.20, 0.20},
        {0.07, 0.19, 0.7 / 2, 0.7 / 2, 0.7 / 2},
        {0.07, 0.22, 0.14, 0.14, 0.14, 0.14},
        {0.07, 0.19, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6, 0.74 / 6},
        {0.05, 0.16, 0.07, 0.12, 0.12, 0.12, 0.12, 0.12},
    };
    // Stays empty for column counts outside 2 to 9.
    ColumnWidths widths;
    if (cols < 2 || cols > 9)
        return widths;
    // Row cols - 2: for example, 6 columns at W 10080 give 706, 1915 and then 3528 three times,
    // and the sixth column is left as it is.
    const std::vector<double> &f = fractions[std::size_t(cols - 2)];
    for (std::size_t c = 0; c < f.size(); ++c)
        widths.append({int(c), Whole(f[c] * W)});
    return widths;
}

Result Compute(const Input &in)
{
    Result r;
    FormGeometry &p = r.places;
    const double SW = in.clientWidth;
    const double SH = in.clientHeight;
    // Example: SW 12000 gives FW = 12000 - 1440 - 240 = 10320; SH 9000 gives FH 8820.
    const double FW = SW - 0.12 * SW - 240;
    const double FH = SH - 180;
    p.insert(QStringLiteral("fraMenu"), {0, 120, FW, FH});
    p.insert(QStringLiteral("optBrowse(0)"), {120, OptionTop, 1092, OptionHeight});
    p.insert(QStringLiteral("optBrowse(1)"), {120 + 1092 + 120, OptionTop, 972, OptionHeight});

    // A left margin of 120 inside the frame, and 120 again on the right.
    const double W = FW - 240;
    TwipsRect table{120, T0, W, FH - T0 - 240};
    // The graph ends 680 twips above the table's bottom (920 against 240), which leaves room for
    // the two rows of boxes.
    TwipsRect graph{120, T0, W, FH - T0 - 920};
    // The summary takes 0.3 of FH from T0; the table and graph start 120 below it. Example: FH
    // 8820 gives a summary height of 2646, a table top of 3378 and a table height of 5322.
    if (in.summaryVisible) {
        const TwipsRect summary{120, T0, W, 0.3 * FH};
        const double below = summary.T + summary.H;
        table = {120, below + 120, W, FH - summary.T - summary.H - 240};
        graph = {120, table.T, W, FH - summary.T - summary.H - 920};
        p.insert(QStringLiteral("vfgSummary"), summary);
        // Column 0 is 0.26 of the summary's width, every further column 0.7 / 2.
        r.summaryWidths.append({0, Whole(0.26 * W)});
        for (int c = 1; c < in.summaryCols; ++c)
            r.summaryWidths.append({c, Whole(0.7 / 2 * W)});
    }
    p.insert(QStringLiteral("vfgBrowse"), table);
    p.insert(QStringLiteral("qlmGraph"), graph);

    // Example without the summary: 612 + 7288 + 120 = 8020.
    const double y1 = graph.T + graph.H + 120;
    // With FW 10320 the boxes stand at 120, 2580, 5160 and 7740.
    const double lefts[] = {120, FW / 4, FW / 2, FW * 3 / 4};
    for (int i = 0; i < 4; ++i)
        p.insert(QString::fromLatin1(SeriesBoxes[i].name), {lefts[i], y1, SeriesBoxes[i].width, BoxHeight});
    const double y2 = y1 + BoxHeight;
    p.insert(QStringLiteral("lblTitle(1)"), {120, y2, in.zoomLabelWidth, BoxHeight});
    // The list stands 240 to the right of the label: 120 + 500 + 240 = 860 for a label 500 twips
    // wide.
    p.insert(QStringLiteral("cmbBrowse"), {120 + in.zoomLabelWidth + 240, y2, 1452, in.zoomListHeight});
    p.insert(QStringLiteral("chkBrowse(5)"), {FW / 2, y2, 855, BoxHeight});
    p.insert(QStringLiteral("chkBrowse(6)"), {FW * 3 / 4, y2, 1035, BoxHeight});

    // The buttons are 0.12 of the table wide, or as wide as their captions need when that is more.
    const double B = std::max(0.12 * W, in.buttonMinWidth);
    // Return's right edge meets the table's right edge.
    const double ret = table.L + W - B;
    // Print, Export and Summary touch each other; 240 twips part them from Return.
    const double summaryLeft = ret - B - 240;
    const double exportLeft = summaryLeft - B;
    p.insert(QStringLiteral("cmdBrowse(4)"), {ret, OptionTop, B, 252});
    p.insert(QStringLiteral("cmdBrowse(3)"), {summaryLeft, OptionTop, B, 252});
    p.insert(QStringLiteral("cmdBrowse(2)"), {exportLeft, OptionTop, B, 252});
    // Print stands to the left of Export, touching it.
    p.insert(QStringLiteral("cmdBrowse(0)"), {exportLeft - B, OptionTop, B, 252});

    r.tableWidths = TableColumnWidths(in.tableCols, W);
    return r;
}

} // namespace DetailLayout
