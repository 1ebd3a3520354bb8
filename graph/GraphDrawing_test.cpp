/*
 * Tests the graph drawing by loading series into a graph drawn on a recording page, then checking
 * the recorded texts, lines, boxes, polylines and polygons against twip positions worked out from
 * the plot rectangle. DrawingFixture loads samples one second apart, sets each reading to i % 50
 * unless head values are given, and zeroes the zoom limits so the layout chooses the ranges
 * itself. Draw clears the record before Refresh, so each check sees only the latest drawing. The
 * GraphPicture tests render through a real widget and a painter surface instead, and count pixels
 * of a colour in the resulting images.
 */
#include "graph/GraphDrawing.h"

#include "graph/GraphLayout.h"
#include "graph/GraphOnPage_test.h"
#include "graph/PainterSurface.h"
#include "graph/uclQlmGraph.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RecordingSurface.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <gtest/gtest.h>

using Kind = RecordingSurface::Kind;

namespace {
// Pixels of a colour along a horizontal line drawn at `row` (within a pixel of it), from x1 to x2.
int PixelsAlong(const QImage& image, int row, int x1, int x2, const QColor& colour)
{
    // Keeps the best count of the three rows around `row`, so a line that anti-aliasing or
    // rounding put one pixel off still counts; x2 itself is not examined.
    int best = 0;
    for (int y = row - 1; y <= row + 1; ++y) {
        int count = 0;
        for (int x = x1; x < x2; ++x)
            count += image.pixelColor(x, y) == colour;
        best = std::max(best, count);
    }
    return best;
}

// Four "#0.0" series drawn on the page: the plot is 1820..10940 across and 1120..8520 down.
struct DrawingFixture : GraphOnPage {
    // Series s gets colour (10 s, 100, 200), format "#0.0" and full scale 100; sample i sits i
    // seconds after StartTime.
    void Load(int samples, const std::vector<std::vector<float>>& head = {}, int seriesCount = 4)
    {
        graph.Clear();
        const QStringList names{QStringLiteral("CO"), QStringLiteral("H2S"), QStringLiteral("Oxygen"),
                                QStringLiteral("LEL")};
        for (int s = 0; s < seriesCount; ++s)
            graph.AddSample(names[s], QColor(10 * s, 100, 200), QStringLiteral("#0.0"), 100);
        for (int i = 0; i < samples; ++i) {
            graph.setValueX(i, StartTime().addSeconds(i));
            for (int s = 0; s < seriesCount; ++s) {
                // A series without head values, or a sample past the end of its head, falls back
                // to i % 50.
                const auto& given = s < int(head.size()) ? head[std::size_t(s)] : std::vector<float>{};
                graph.setValueY(s, i, i < int(given.size()) ? given[std::size_t(i)] : float(i % 50));
            }
        }
        graph.setSampleCount(qint16(samples));
        graph.setZoom(1);
        // With MaxX and MaxY at 0, CalcLayout sets MinX to 0 and MaxX to the largest second, and
        // CalcYScales derives each series' bottom and top from its readings.
        graph.setMinX(0);
        graph.setMaxX(0);
        graph.setMinY(0);
        graph.setMaxY(0);
    }

    void Draw()
    {
        page.ClearRecord();
        graph.Refresh();
    }

    // Grid lines are told apart from frame ticks and series lines by their draw style of 4.
    QList<RecordingSurface::Op> GridLines() const
    {
        QList<RecordingSurface::Op> grid;
        for (const auto& op : page.OpsOf(Kind::Line))
            if (op.drawStyle == 4)
                grid.append(op);
        return grid;
    }
};
} // namespace

TEST(GraphColours, GridIsAFifthOfTheForegroundOverTheBackground)
{
    // 0.8 x 255 = 204 for a white background, and 0.2 x 255 = 51 for a white foreground.
    EXPECT_EQ(Graph::BlendColor(QColor(255, 255, 255), QColor(0, 0, 0)), QColor(204, 204, 204));
    EXPECT_EQ(Graph::BlendColor(QColor(0, 0, 0), QColor(255, 255, 255)), QColor(51, 51, 51));
    // 0.8 x 10 + 0.2 x 15 = 11; 0.8 x 1 + 0.2 x 0 = 0.8 -> 1; 0.8 x 200 + 0.2 x 100 = 180.
    EXPECT_EQ(Graph::BlendColor(QColor(10, 1, 200), QColor(15, 0, 100)), QColor(11, 1, 180));
}

TEST_F(DrawingFixture, XLabelsThatWouldRunIntoThePreviousOneAreSkipped)
{
    // 600 samples span seconds 0 to 599, so XScale is 9120 / 599 twips per second.
    Load(600);
    Draw();
    ASSERT_DOUBLE_EQ(graph.Data().PlotLeft, 1820);
    ASSERT_DOUBLE_EQ(graph.Data().PlotWidth, 9120);
    // Candidates every 60 samples; a label 1680 twips wide 913.5 twips after the last one is left out.
    QStringList labels;
    for (const QString& t : page.Texts())
        if (t.startsWith(QStringLiteral("03/01")))
            labels.append(t);
    EXPECT_EQ(labels, QStringList({QStringLiteral("03/01 10:00:00"), QStringLiteral("03/01 10:02:00"),
                                   QStringLiteral("03/01 10:04:00"), QStringLiteral("03/01 10:06:00"),
                                   QStringLiteral("03/01 10:08:00")}));
    const auto* first = page.FindText(QStringLiteral("03/01 10:00:00"));
    // The first label is centred on the left frame: half of its 1680-twip width is 840, and its
    // top sits 80 twips below the plot's bottom.
    EXPECT_DOUBLE_EQ(first->x1, 1820 - 840);
    EXPECT_DOUBLE_EQ(first->y1, 8520 + 80);

    // Grid: no vertical line on the frame at sample 0, four at the other labels, nine across.
    const auto grid = GridLines();
    ASSERT_EQ(grid.size(), 4 + 9);
    for (const auto& line : grid)
        EXPECT_EQ(line.colour, QColor(204, 204, 204));
    // The 10:02:00 label is at second 120, which gives 1820 + 120 x 9120 / 599, about 3647.1
    // twips.
    EXPECT_NEAR(grid[0].x1, 1820 + 120 * 9120.0 / 599, 1e-3);
    EXPECT_DOUBLE_EQ(grid[0].y1, 1120);
    EXPECT_DOUBLE_EQ(grid[0].y2, 8520);
    // Horizontal grid lines divide the 7400-twip plot height (8520 - 1120) into tenths of 740
    // twips.
    EXPECT_DOUBLE_EQ(grid[4].y1, 1120 + 740);
    EXPECT_DOUBLE_EQ(grid[4].x1, 1820);
    EXPECT_DOUBLE_EQ(grid[4].x2, 10940);
}

TEST_F(DrawingFixture, PrinterGridUsesWhiteWhateverThePictureBackground)
{
    // The black back colour belongs to the picture; the fixture draws on a printer page, so the
    // blend is taken over white.
    graph.setBackColor(QColor(0, 0, 0));
    Load(20);
    Draw();
    ASSERT_FALSE(GridLines().isEmpty());
    EXPECT_EQ(GridLines()[0].colour, QColor(204, 204, 204));
}

TEST_F(DrawingFixture, FrameAndTicksInTheScaleColour)
{
    graph.setScaleColor(QColor(0, 0, 128));
    Load(20);
    Draw();
    const auto boxes = page.OpsOf(Kind::Box);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_DOUBLE_EQ(boxes[0].x1, 1820);
    EXPECT_DOUBLE_EQ(boxes[0].y1, 1120);
    EXPECT_DOUBLE_EQ(boxes[0].x2, 10940);
    EXPECT_DOUBLE_EQ(boxes[0].y2, 8520);
    EXPECT_EQ(boxes[0].colour, QColor(0, 0, 128));
    int leftTicks = 0;
    // Left ticks are 60 twips long and end on the frame.
    for (const auto& line : page.OpsOf(Kind::Line))
        if (line.x1 == 1820 - 60 && line.x2 == 1820 && line.colour == QColor(0, 0, 128))
            ++leftTicks;
    EXPECT_EQ(leftTicks, 9);
    EXPECT_EQ(GridLines()[0].colour, QColor(204, 204, 230));   // 0.8 x 255 + 0.2 x 128 = 229.6
}

TEST_F(DrawingFixture, YAxesTakeTheLeftColumnForSeriesZeroAndRightColumnsForTheRest)
{
    // Series 0 reads 0, 50, then 2..19; full scale 100 gives a unit of 10, and 1.2 x 50 = 60 gives
    // a top of 10 x (60 / 10 + 1) = 70, with a step of 7.
    Load(20, {{0, 50}});
    graph.setSampleVisible(1, false);
    Draw();
    // Series 0: 0 to 70 in steps of 7, right-aligned at 1110, centred on each level.
    const auto* top = page.FindText(QStringLiteral("70.0"));
    ASSERT_NE(top, nullptr);
    EXPECT_DOUBLE_EQ(top->x2, 1110);
    EXPECT_DOUBLE_EQ(top->y1, 1120 - 120);
    EXPECT_EQ(top->colour, QColor(0, 100, 200));
    const auto* co = page.FindText(QStringLiteral("CO"));
    ASSERT_NE(co, nullptr);
    EXPECT_DOUBLE_EQ(co->x2, 1110);
    EXPECT_DOUBLE_EQ(co->y1, 1000 + 30);
    EXPECT_DOUBLE_EQ(co->fontSize, 9);
    // Hidden series 1: series 2 takes the first right column, at its name's two-thirds size.
    EXPECT_EQ(page.FindText(QStringLiteral("H2S")), nullptr);
    const auto* oxygen = page.FindText(QStringLiteral("Oxygen"));
    ASSERT_NE(oxygen, nullptr);
    // Each further right column sits 530 twips beyond the previous one, measured from the plot's
    // right edge at 10940.
    EXPECT_DOUBLE_EQ(oxygen->x2, 10940 + 530);
    EXPECT_DOUBLE_EQ(oxygen->fontSize, 6);
    const auto* lel = page.FindText(QStringLiteral("LEL"));
    EXPECT_DOUBLE_EQ(lel->x2, 10940 + 1060);
    EXPECT_DOUBLE_EQ(lel->fontSize, 9);
    EXPECT_DOUBLE_EQ(page.Font().pointSizeF(), 9);   // restored
}

// One series leaves no room reserved at the left (the plot starts at 500); its labels end clear of
// the frame rather than at the usual column edge over the plot.
TEST_F(DrawingFixture, LeftLabelsEndClearOfThePlotsFrame)
{
    // With one series, leftSeries is RoundEven(0.5) = 0, so leftWidth is 0 and PlotLeft equals the
    // draw left of 500.
    Load(20, {{0, 50}}, 1);
    Draw();
    ASSERT_DOUBLE_EQ(graph.Data().PlotLeft, 500);
    const auto* top = page.FindText(QStringLiteral("70.0"));
    ASSERT_NE(top, nullptr);
    // The labels end 30 twips short of the frame at 500.
    EXPECT_DOUBLE_EQ(top->x2, 470);
    const auto* co = page.FindText(QStringLiteral("CO"));
    ASSERT_NE(co, nullptr);
    EXPECT_DOUBLE_EQ(co->x2, 470);
}

TEST_F(DrawingFixture, GapsInASeriesAreNotJoined)
{
    const float gap = Graph::NoPlotValue;
    // Readings 5, gap, gap, 7, 8, 9; a top fixed at 10 makes perUnit a tenth of the plot height.
    Load(6, {{5, gap, gap, 7, 8, 9}}, 1);
    graph.setMaxY(10);
    Draw();
    const double x0 = graph.Data().PlotLeft;
    // Six samples one second apart span five seconds, so dx is the width of one second.
    const double dx = graph.Data().PlotWidth / 5;
    const double bottom = graph.Data().PlotBottom();
    const double perUnit = graph.Data().PlotHeight / 10;

    QList<RecordingSurface::Op> points;
    for (const auto& line : page.OpsOf(Kind::Line))
        if (line.colour == QColor(0, 100, 200))
            points.append(line);
    ASSERT_EQ(points.size(), 2);   // sample 0 at 5, sample 1 at the -0.01 level
    EXPECT_FLOAT_EQ(float(points[0].x1), float(x0));
    EXPECT_FLOAT_EQ(float(points[0].y1), float(bottom - 5 * perUnit));
    EXPECT_EQ(points[0].x1, points[0].x2);
    EXPECT_EQ(points[0].y1, points[0].y2);
    EXPECT_FLOAT_EQ(float(points[1].y1), float(bottom + 0.01 * perUnit));

    // One joined run: level with sample 3 from sample 2 on, then on to samples 4 and 5.
    const auto runs = page.OpsOf(Kind::Polyline);
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs[0].points.size(), 4);
    EXPECT_NEAR(runs[0].points[0].x(), x0 + 2 * dx, 1e-3);
    EXPECT_NEAR(runs[0].points[0].y(), bottom - 7 * perUnit, 1e-2);
    EXPECT_NEAR(runs[0].points[1].y(), bottom - 7 * perUnit, 1e-2);
    EXPECT_NEAR(runs[0].points[3].x(), x0 + 5 * dx, 1e-2);
    EXPECT_EQ(runs[0].colour, QColor(0, 100, 200));
}

TEST_F(DrawingFixture, EachSeriesIsOneJoinedCall)
{
    // Readings 0..49 repeating, with four series in the default colours.
    Load(600);
    Draw();
    const auto runs = page.OpsOf(Kind::Polyline);
    // Each visible series gives exactly one polyline, however many samples it has.
    ASSERT_EQ(runs.size(), 4);
    for (const auto& run : runs)
        EXPECT_EQ(run.points.size(), 600);   // segments from samples 0..598 inside the window
}

TEST_F(DrawingFixture, EventMarksInRowsAboveAndBelowAndTheFlagRow)
{
    Load(100);
    // Every series gets one named event at second 33, E0 to E3.
    for (int s = 0; s < 4; ++s) {
        graph.setEventVisible(s, true);
        graph.setEventX(s, 0, StartTime().addSeconds(33));
        graph.setEventFlag(s, 0, QStringLiteral("E%1").arg(s));
        graph.setEventCount(s, 1);
    }
    graph.setEventX(1, 1, StartTime().addSeconds(40));   // no name: not drawn
    graph.setEventCount(1, 2);
    // Event id 1000 is the flag row; its flag "Alarm" is drawn at second 2, as flagX below shows.
    graph.setEventVisible(1000, true);
    graph.setEventFlag(1000, 2, QStringLiteral("Alarm"));
    // MaxX is set explicitly, so xPos(33) follows the 0..99 window.
    graph.setMaxX(99);
    Draw();

    const double x = graph.xPos(33);
    const double top = 1120, bottom = 8520;
    // Series 0 and 1 get rows 300 and 450 below the top, series 2 and 3 rows 900 and 1050 above
    // the bottom.
    const double tips[4] = {top + 300, top + 450, bottom - 900, bottom - 1050};
    // Upper rows carry their label 240 twips above the tip; lower rows carry it 120 twips below.
    const double labels[4] = {top + 300 - 240, top + 450 - 240, bottom - 900 + 120, bottom - 1050 + 120};
    const auto marks = page.OpsOf(Kind::Polygon);
    // Four named events plus the flag give five; the unnamed second event of series 1 adds none.
    ASSERT_EQ(marks.size(), 5);
    for (int s = 0; s < 4; ++s) {
        // Downward triangle, tip one twip above the row on paper, base 110 twips higher.
        EXPECT_EQ(marks[s].points[0], QPointF(std::nearbyint(x), tips[s] - 1)) << s;
        EXPECT_EQ(marks[s].points[1].y(), tips[s] - 110) << s;
        EXPECT_EQ(marks[s].fillColor, QColor(10 * s, 100, 200));
        const auto* label = page.FindText(QStringLiteral("E%1").arg(s));
        ASSERT_NE(label, nullptr);
        EXPECT_DOUBLE_EQ(label->y1, labels[s]);
        EXPECT_DOUBLE_EQ(label->fontSize, 5.5);
        EXPECT_NEAR((label->x1 + label->x2) / 2, x, 1e-3);
    }
    const double flagX = graph.xPos(2);
    EXPECT_EQ(marks[4].points[0], QPointF(std::nearbyint(flagX), bottom - 300 + 1));   // upward
    EXPECT_EQ(marks[4].points[1].y(), bottom - 300 + 110);
    // The flag's fill is (1, 0, 0), not a series colour.
    EXPECT_EQ(marks[4].fillColor, QColor(1, 0, 0));
    const auto* flag = page.FindText(QStringLiteral("Alarm"));
    ASSERT_NE(flag, nullptr);
    EXPECT_DOUBLE_EQ(flag->y1, bottom - 180);

    // Both the event at second 33 and the flag at second 2 now fall before MinX 50.
    graph.setMinX(50);   // events before the window are hidden
    graph.setMaxX(99);
    Draw();
    EXPECT_TRUE(page.OpsOf(Kind::Polygon).isEmpty());
}

TEST_F(DrawingFixture, MarksOnTheScreenSitOnWholePixels)
{
    RecordingSurface screen(12000, 7500, false);
    Graph::Model model;
    // A downward mark of size 50 at 15 twips per pixel, so every corner snaps to a multiple of 15.
    Graph::DrawEventMark(model, screen, {15, 15}, 1000, 2000, false, 50, QColor(1, 2, 3));
    const auto marks = screen.OpsOf(Kind::Polygon);
    ASSERT_EQ(marks.size(), 1);
    // 1000 / 15 = 66.7 -> 67 pixels; tip one pixel above 2000 / 15 = 133.3 -> 133.
    EXPECT_EQ(marks[0].points[0], QPointF(67 * 15, 132 * 15));
    EXPECT_EQ(marks[0].points[1], QPointF(64 * 15, 126 * 15));   // (1000 - 41.5) / 15, (2000 - 110) / 15
    EXPECT_EQ(marks[0].points[2], QPointF(69 * 15, 126 * 15));
}

TEST_F(DrawingFixture, NothingButTheClearedPictureWithoutAnXExtent)
{
    // One sample makes MaxX equal MinX at 0, so XScale is 0 and nothing is drawn.
    Load(1);
    Draw();
    EXPECT_TRUE(page.Ops().isEmpty());
    Load(5);
    // Five samples in the same second again leave MaxX at 0.
    for (int i = 0; i < 5; ++i)
        graph.setValueX(i, StartTime());   // all in one second
    Draw();
    EXPECT_TRUE(page.Ops().isEmpty());
    EXPECT_EQ(graph.Data().XScale, 0);
}

TEST_F(DrawingFixture, AGraphWithoutSeriesDrawsFrameLabelsAndGridOnly)
{
    // No series: no lines or marks, yet the frame, the grid and a readout holding only the time in
    // brackets.
    Load(30, {}, 0);
    Draw();
    EXPECT_EQ(page.OpsOf(Kind::Box).size(), 1);
    EXPECT_FALSE(GridLines().isEmpty());
    EXPECT_TRUE(page.OpsOf(Kind::Polyline).isEmpty());
    EXPECT_TRUE(page.OpsOf(Kind::Polygon).isEmpty());
    EXPECT_EQ(graph.Readout().text, QStringLiteral("[03/01 10:00:00]\r\n"));
}

// ---- The screen picture ---------------------------------------------------------------------------

TEST(GraphPicture, RenderedPictureShowsGridSeriesAndNothingOfAnEmptySeries)
{
    uclQlmGraph graph;
    graph.resize(640, 400);
    // 15 twips per pixel, so twip positions are divided by 15 to find pixels.
    graph.setScreenUnits({15, 15});
    graph.setBorderStyle(0);
    const QColor green(0, 160, 0), empty(200, 0, 200);
    graph.AddSample(QStringLiteral("CO"), green, QStringLiteral("#0.0"), 100);
    // H2S gets no readings set; only CO gets 25 at every sample.
    graph.AddSample(QStringLiteral("H2S"), empty, QStringLiteral("#0.0"), 100);
    for (int i = 0; i < 100; ++i) {
        graph.setValueX(i, StartTime().addSeconds(i));
        graph.setValueY(0, i, 25);
    }
    graph.setSampleCount(100);
    graph.setCursorVisible(false);
    graph.Refresh();
    const QImage image = graph.Picture().toImage();
    // Setting VQ_GRAPH_PNG saves the picture so it can be looked at by eye.
    if (qEnvironmentVariableIsSet("VQ_GRAPH_PNG"))
        image.save(qEnvironmentVariable("VQ_GRAPH_PNG"));
    ASSERT_EQ(image.size(), QSize(640, 400));

    const Graph::Model& m = graph.Data();
    // The third horizontal grid line from the top, three tenths of the plot height below PlotTop.
    const int gridRow = int(std::lround((m.PlotTop + m.PlotHeight / 10 * 3) / 15));
    const int seriesRow = int(graph.yPos(25) / 15);   // the line lies within a pixel of it
    // A two-pixel inset keeps the frame's own pixels out of the counts.
    const int left = int(m.PlotLeft / 15) + 2, right = int(m.PlotRight() / 15) - 2;
    const int gridPixels = PixelsAlong(image, gridRow, left, right, QColor(204, 204, 204));
    const int seriesPixels = PixelsAlong(image, seriesRow, left, right, green);
    int emptyPixels = 0;
    for (int x = left; x < right; ++x) {
        for (int y = int(m.PlotTop / 15) + 2; y < int(m.PlotBottom() / 15) - 2; ++y)
            emptyPixels += image.pixelColor(x, y) == empty;   // its axis is outside the plot
    }
    EXPECT_GT(gridPixels, 100);            // dash-dot-dot: more dashes than gaps
    EXPECT_GT(seriesPixels, 200);
    EXPECT_EQ(emptyPixels, 0) << "the empty series drew something";
    // The bottom-left corner, outside the plot, keeps the white background.
    EXPECT_EQ(image.pixelColor(5, 395), QColor(Qt::white));
}

namespace {
// An alarm trend as the detail window loads it: one gas, events, flags, the cursor in the right half.
void LoadAlarmTrend(uclQlmGraph& graph)
{
    // 240 samples five seconds apart, CH4 only, events at 450 and 640 seconds on series 0, and a
    // flag entry in row 1000.
    graph.Clear();
    graph.setCursorVisible(true);
    graph.AddSample(QStringLiteral("CH4"), QColor(0, 160, 0), QStringLiteral("#0.0"), 100);
    graph.setEventVisible(0, true);
    graph.setEventVisible(1000, true);
    graph.setTitleTop(QStringLiteral("SN0001  USER / STATION"));
    graph.setTitleBottom(QStringLiteral("Alarm Trend"));
    for (int i = 0; i < 240; ++i) {
        graph.setValueX(i, StartTime().addSeconds(i * 5));
        // Readings wobble between 2.0 and 3.8 up to sample 79, climb by 0.6 from 2.0 to 49.4 by
        // sample 159, then fall by 0.5 from 50 to 10.5 at sample 239.
        const float rise = i < 80 ? 2.0f + (i % 7) * 0.3f : i < 160 ? 2.0f + (i - 80) * 0.6f : 50.0f - (i - 160) * 0.5f;
        // Samples 120 to 125 are a gap in the line.
        graph.setValueY(0, i, i >= 120 && i < 126 ? Graph::NoPlotValue : rise);
    }
    graph.setEventX(0, 0, StartTime().addSeconds(450));
    graph.setEventFlag(0, 0, QStringLiteral("WARN"));
    graph.setEventX(0, 1, StartTime().addSeconds(640));
    graph.setEventFlag(0, 1, QStringLiteral("ALARM"));
    graph.setEventCount(0, 2);
    graph.setEventFlag(1000, 120, QStringLiteral("OVER"));
    graph.setSampleCount(240);
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0);
    graph.setMaxY(0);
}
} // namespace

TEST(GraphPicture, ScreenWithCursorAndPaperOfTheSameGraph)
{
    uclQlmGraph graph;
    graph.resize(900, 520);
    graph.setScreenUnits({15, 15});
    graph.setBackColor(QColor(0, 0, 0));
    graph.setScaleColor(QColor(255, 255, 255));
    LoadAlarmTrend(graph);
    graph.Refresh();
    // Each Right key moves the cursor one sample: 150 presses reach sample 150, which is 750 s, or
    // 10:12:30.
    for (int i = 0; i < 150; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(graph.PictureBox(), &right);
    }
    EXPECT_EQ(graph.Data().CursorIndex, 150);
    EXPECT_TRUE(graph.Readout().text.startsWith(QStringLiteral("[03/01 10:12:30]")));
    const QImage screen = graph.grab().toImage();
    // On a black picture with a white scale the grid is 51, 51, 51.
    const Graph::Model& m = graph.Data();
    const QPoint origin = graph.PictureBox()->pos();
    // The picture box is offset inside the widget, so its position is added to the plot row.
    const int gridRow = origin.y() + int(std::lround((m.PlotTop + m.PlotHeight / 10 * 5) / 15));
    EXPECT_GT(PixelsAlong(screen, gridRow, origin.x() + int(m.PlotLeft / 15) + 2,
                          origin.x() + int(m.PlotRight() / 15) - 2, QColor(51, 51, 51)),
              100);

    // The same graph on a paper page in a black scale: the grid is worked out over white, not over
    // the picture's black.
    graph.setScaleColor(QColor(0, 0, 0));
    // 3780 dots per metre is about 96 dpi, so a pixel is 15 twips, as on screen.
    QImage paper(1100, 800, QImage::Format_RGB32);
    paper.setDotsPerMeterX(3780);
    paper.setDotsPerMeterY(3780);
    paper.fill(Qt::white);
    {
        PainterSurface surface(&paper);
        // A printer surface makes the grid blend over white, with the black scale colour giving
        // 204.
        surface.setIsPrinter(true);
        graph.setDrawObj(&surface);
        graph.setSetDrawLeft(300);
        graph.setSetDrawTop(300);
        graph.setSetDrawWidth(15000);
        graph.setSetDrawHeight(10000);
        graph.Refresh();
        // The graph lets go of the surface before EndDoc and before the surface goes out of scope.
        graph.setDrawObj(nullptr);
        EXPECT_TRUE(surface.EndDoc());
    }
    // m refers to the graph's live data, so PlotTop and PlotHeight here come from the paper
    // layout, which is offset by the 300-twip draw top.
    const int paperRow = int(std::lround((m.PlotTop + m.PlotHeight / 10 * 5) / 15));
    EXPECT_GT(PixelsAlong(paper, paperRow, int(m.PlotLeft / 15) + 2, int(m.PlotRight() / 15) - 2,
                          QColor(204, 204, 204)),
              100);

    if (qEnvironmentVariableIsSet("VQ_GRAPH_PNG")) {
        screen.save(qEnvironmentVariable("VQ_GRAPH_PNG") + QStringLiteral(".screen.png"));
        paper.save(qEnvironmentVariable("VQ_GRAPH_PNG") + QStringLiteral(".paper.png"));
    }
}
