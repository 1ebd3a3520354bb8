/*
 * Tests that drive the graph control through its setters and through key, mouse and focus events
 * sent to its picture, with drawing recorded on a page surface. The fixture loads a trend the way
 * the windows do: it clears, adds series G0, G1 and so on, puts samples a fixed number of seconds
 * apart, and zeroes the X and Y windows so the layout chooses them. The tests cover the series and
 * event slots, plot layout in twips, automatic Y ranges, the conversions, zoom and scrolling, the
 * cursor keys and mouse, the readout, focus and redraw rules. Draw clears the page record before
 * each Refresh, so FindText sees only the latest drawing.
 */
#include "graph/uclQlmGraph.h"

#include "graph/GraphLayout.h"
#include "graph/GraphOnPage_test.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RecordingSurface.h"
#include "testsupport/CaseNames.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
// The graph on the page, loaded the way the windows load a trend.
struct GraphFixture : GraphOnPage {
    // Setting zoom 1 restores the whole window. MinX and MaxX of 0 make the layout take the whole
    // trend, and a Y range of 0 to 0 makes it automatic.
    void Load(const std::vector<std::vector<float>>& series, const QString& format = QStringLiteral("#0.0"),
              float fullScale = 100, int secondsApart = 1)
    {
        graph.Clear();
        for (std::size_t s = 0; s < series.size(); ++s)
            graph.AddSample(QStringLiteral("G%1").arg(s), QColor(0, 0, 255), format, fullScale);
        const int n = int(series.empty() ? 0 : series[0].size());
        for (int i = 0; i < n; ++i) {
            graph.setValueX(i, StartTime().addSeconds(double(i) * secondsApart));
            for (std::size_t s = 0; s < series.size(); ++s)
                graph.setValueY(int(s), i, series[s][std::size_t(i)]);
        }
        graph.setSampleCount(qint16(n));
        graph.setZoom(1);
        graph.setMinX(0);
        graph.setMaxX(0);
        graph.setMinY(0);
        graph.setMaxY(0);
    }

    // Values 0, step, 2 × step and so on, one per sample.
    static std::vector<float> Ramp(int n, float step = 1)
    {
        std::vector<float> v;
        for (int i = 0; i < n; ++i)
            v.push_back(float(i) * step);
        return v;
    }

    void Draw()
    {
        // Clears the recorded output so that text searches see only this Refresh, which renders
        // even with AutoRedraw off.
        page.ClearRecord();
        graph.Refresh();
    }
};
} // namespace

// ---- Data model -----------------------------------------------------------------------------------

TEST_F(GraphFixture, SeriesAreAddedIntoTheSpareElement)
{
    // A fresh control has one hidden spare series. The first AddSample fills it (index 0, count
    // still 1), and the second appends.
    EXPECT_EQ(graph.SampleDataCount(), 1);
    EXPECT_EQ(graph.ValueName(0), QString());
    EXPECT_FALSE(graph.SampleVisible(0));
    EXPECT_EQ(graph.AddSample(QStringLiteral("CO"), QColor(0, 255, 0), QString()), 0);
    EXPECT_EQ(graph.SampleDataCount(), 1);
    EXPECT_EQ(graph.AddSample(QStringLiteral("H2S"), QColor(0, 0, 255), QStringLiteral("#0.0")), 1);
    EXPECT_EQ(graph.SampleDataCount(), 2);
    EXPECT_EQ(graph.FormatY(0), QString());
    EXPECT_EQ(graph.FormatY(1), QStringLiteral("#0.0"));
    EXPECT_TRUE(graph.SampleVisible(1));
    EXPECT_FALSE(graph.EventVisible(1));
    // Series indices past the last are ignored when set and read back empty and black.
    graph.setValueName(5, QStringLiteral("x"));   // beyond: ignored
    EXPECT_EQ(graph.ValueName(5), QString());
    EXPECT_EQ(graph.ValueColor(5), QColor(0, 0, 0));

    graph.setTitleTop(QStringLiteral("top"));
    graph.setMaxX(90);
    graph.setValueY(1, 10, 3);
    graph.setSampleCount(11);
    // Clear removes the series and samples but keeps the titles and the X window, and slot 0 is
    // reused afterwards.
    graph.Clear();
    EXPECT_EQ(graph.SampleDataCount(), 1);
    EXPECT_EQ(graph.SampleCount(), 0);
    EXPECT_EQ(graph.ValueName(0), QString());
    EXPECT_EQ(graph.TitleTop(), QStringLiteral("top"));
    EXPECT_EQ(graph.MaxX(), 90);
    EXPECT_EQ(graph.AddSample(QStringLiteral("CO"), QColor(0, 255, 0), QString()), 0);
}

TEST_F(GraphFixture, SampleAndEventSecondsCountFromSampleZero)
{
    graph.AddSample(QStringLiteral("CO"), QColor(0, 255, 0), QString());
    graph.setValueX(0, StartTime());
    graph.setValueX(1, StartTime().addSeconds(100));
    graph.setValueX(2, StartTime().addSeconds(30.5));    // halves go to even: 30
    graph.setValueX(3, StartTime().addSeconds(31.5));    // 32
    // Moving sample 0 changes the base only for later times; sample 1 keeps its 100 seconds.
    graph.setValueX(0, StartTime().addSeconds(50));      // sample 1 keeps its 100 seconds
    graph.setValueX(4, StartTime().addSeconds(60));      // 10 seconds after the new sample 0
    graph.setSampleCount(5);
    graph.setZoom(1);
    graph.setMaxX(0);
    graph.setMaxY(10);
    graph.setMinY(-10);
    graph.setEventVisible(0, true);
    graph.setEventCount(0, 3);
    // Setting event 7 raises the count from 3 to 7, not 8, so event 7 is not drawn until the count
    // reaches 8.
    graph.setEventX(0, 7, StartTime().addSeconds(70));   // 20 seconds after sample 0
    EXPECT_EQ(graph.EventCount(0), 7);
    // At 80 s, that is 30 s after sample 0 at 50 s, which is why LOW sits at xPos(30).
    graph.setEventX(0, 2, StartTime().addSeconds(80));
    EXPECT_EQ(graph.EventCount(0), 7);
    graph.setEventX(0, 2048, StartTime());               // past the last event: ignored
    EXPECT_EQ(graph.EventX(0, 2048).value(), 0.0);
    graph.setEventFlag(0, 7, QStringLiteral("HIGH"));
    graph.setEventFlag(0, 2, QStringLiteral("LOW"));

    Draw();
    EXPECT_EQ(page.FindText(QStringLiteral("HIGH")), nullptr);   // event 7 lies past the count of 7
    graph.setEventCount(0, 8);
    Draw();
    // With MaxX at 0, the window ends at the largest sample time, sample 1's 100 s.
    EXPECT_EQ(graph.MaxX(), 100);
    const auto* high = page.FindText(QStringLiteral("HIGH"));
    const auto* low = page.FindText(QStringLiteral("LOW"));
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_FLOAT_EQ(float(high->x1 + high->x2) / 2, graph.xPos(20));
    EXPECT_FLOAT_EQ(float(low->x1 + low->x2) / 2, graph.xPos(30));
    EXPECT_NE(page.FindText(QStringLiteral("03/01 10:01:40")), nullptr);   // sample 1, at 100 s
}

TEST_F(GraphFixture, FlagTextsStopAtTheLastFlagSlot)
{
    // Index 1000 is the flag row. Slot 2048 is past the last slot and is dropped; slot 360 holds.
    graph.setEventFlag(1000, 2048, QStringLiteral("x"));
    graph.setEventFlag(1000, 360, QStringLiteral("Alarm"));
    EXPECT_EQ(graph.EventFlag(1000, 2048), QString());
    EXPECT_EQ(graph.EventFlag(1000, 360), QStringLiteral("Alarm"));
    graph.AddSample(QStringLiteral("CO"), QColor(0, 255, 0), QString());
    // A series' flags are kept apart from the flag row's flags.
    graph.setEventFlag(0, 4, QStringLiteral("HIGH"));
    EXPECT_EQ(graph.EventFlag(0, 4), QStringLiteral("HIGH"));
    EXPECT_EQ(graph.EventFlag(1000, 4), QString());
    graph.setEventVisible(1000, true);
    EXPECT_TRUE(graph.EventVisible(1000));
    EXPECT_FALSE(graph.EventVisible(0));
}

TEST_F(GraphFixture, EventTimeBeforeAnySampleTimeHasNoSeconds)
{
    graph.AddSample(QStringLiteral("CO"), QColor(0, 255, 0), QString());
    // Setting an event before any sample time leaves the count at 0 and keeps the time as given.
    graph.setEventX(0, 3, StartTime());
    EXPECT_EQ(graph.EventCount(0), 0);
    EXPECT_EQ(graph.EventX(0, 3), StartTime());
}

TEST_F(GraphFixture, RangesWithoutASeriesIndexActOnSeriesZeroAndZoomNeedsTwoSamples)
{
    // Two series of one sample each, so zoom 5 fails on the check for fewer than two samples.
    Load({{1}, {2}});
    graph.setMaxY(100, 1);
    graph.setMaxY(40);
    graph.setMinY(-5);
    EXPECT_EQ(graph.MaxY(0), 40);
    EXPECT_EQ(graph.MinY(0), -5);
    EXPECT_EQ(graph.MaxY(1), 100);
    graph.setZoom(5);
    EXPECT_EQ(graph.Zoom(), 1);
    EXPECT_FALSE(graph.ScrollBar()->isVisibleTo(&graph));
}

// ---- Layout ---------------------------------------------------------------------------------------

TEST_F(GraphFixture, PlotRoomForFourSeriesAndOneTitle)
{
    Load({Ramp(10), Ramp(10), Ramp(10), Ramp(10)});
    Draw();
    // Label room measured on "#0.0" (480 twips): left for series 0 and 1, right for all four.
    EXPECT_DOUBLE_EQ(graph.Data().PlotLeft, 500 + 2 * (480 + 180));
    EXPECT_DOUBLE_EQ(graph.Data().PlotWidth, 12000 - 4 * (480 + 240));
    // 120 twips of room above the plot. The height loses two text lines of 240 and that same 120.
    EXPECT_DOUBLE_EQ(graph.Data().PlotTop, 1000 + 120);
    EXPECT_DOUBLE_EQ(graph.Data().PlotHeight, 8000 - 240 - 240 - 120);

    graph.setTitleBottom(QStringLiteral("Serial 1234"));
    Draw();
    // A bottom title adds one 240 line above the plot and takes two more 240s from the height.
    EXPECT_DOUBLE_EQ(graph.Data().PlotTop, 1000 + 120 + 240);
    EXPECT_DOUBLE_EQ(graph.Data().PlotHeight, 8000 - 240 - 2 * 240 - 120);
    const auto* title = page.FindText(QStringLiteral("Serial 1234"));
    ASSERT_NE(title, nullptr);
    // Centred: 11 characters × 120 = 1320, so (20000 - 1320) / 2 = 9340.
    EXPECT_DOUBLE_EQ(title->x1, (20000 - 11 * 120) / 2.0);
    // Plot top 1360 plus plot height 8000 - 240 - 480 - 120 = 7160, then one and a half lines
    // below.
    EXPECT_DOUBLE_EQ(title->y1, 1360 + 7160 + 1.5 * 240);

    // With one series there is no label room on the left, and the right loses one 480 + 240.
    Load({Ramp(10)});
    Draw();
    EXPECT_DOUBLE_EQ(graph.Data().PlotLeft, 500);
    EXPECT_DOUBLE_EQ(graph.Data().PlotWidth, 12000 - 720);
}

TEST_F(GraphFixture, XWindowFallsBackToTheWholeTrend)
{
    // Ten samples 5 s apart, so the last is at 45 s.
    Load({Ramp(10)}, QStringLiteral("#0.0"), 100, 5);
    graph.setMinX(50);
    graph.setMaxX(0);
    Draw();
    // MinX 50 with MaxX 0 takes the whole trend 0 to 45, and PosXStp is 45 / 10.
    EXPECT_EQ(graph.MinX(), 0);
    EXPECT_EQ(graph.MaxX(), 45);
    EXPECT_FLOAT_EQ(graph.PosXStp(), 4.5f);

    graph.setMinX(40);
    graph.setMaxX(30);
    Draw();
    // A MaxX below MinX moves to the trend's end, and MinX is kept.
    EXPECT_EQ(graph.MinX(), 40);
    EXPECT_EQ(graph.MaxX(), 45);

    uclQlmGraph fresh;
    fresh.setMinX(7);
    // Before any drawing there is no scale, so xData returns MinX for any position.
    EXPECT_EQ(fresh.xData(1234), 7);   // no drawing yet: no scale
}

// Series values, full scale, and the expected bottom, top and step.
struct YRangeCase {
    std::vector<float> values;
    float fullScale;
    float minY, maxY, step;
};

class YRange : public GraphFixture, public ::testing::WithParamInterface<YRangeCase> {};

namespace
{
// "0 10 50 25 of 100": the series and its full scale.
QString YRangeCaseText(const YRangeCase &c)
{
    QStringList values;
    for (const float v : c.values)
        values << (std::isnan(v) ? QStringLiteral("NaN")
                   : std::isinf(v) ? (v < 0 ? QStringLiteral("minus infinity") : QStringLiteral("infinity"))
                                   : QString::number(v));
    return values.join(u' ') + QStringLiteral(" of ") + QString::number(c.fullScale);
}
} // namespace

// In each listed case the step is a tenth of the range, for example (70 - 0) / 10 = 7 and (10 -
// -2) / 10 = 1.2.
TEST_P(YRange, AutomaticRangeOfASeries)
{
    const YRangeCase& c = GetParam();
    Load({c.values}, QStringLiteral("#0.0"), c.fullScale);
    Draw();
    EXPECT_FLOAT_EQ(graph.MinY(), c.minY);
    EXPECT_FLOAT_EQ(graph.MaxY(), c.maxY);
    EXPECT_FLOAT_EQ(graph.PosYStp(), c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, YRange,
    ::testing::Values(YRangeCase{{0, 10, 50, 25}, 100, 0, 70, 7},        // 1.2 x 50 = 60, next ten above
                      YRangeCase{{0, 10, 50, 25}, 5, 0, 61, 6.1f},       // unit 1
                      YRangeCase{{-1.5f, 3}, 100, -2, 10, 1.2f},         // -1.5 to -2 (halves to even)
                      YRangeCase{{-5.3f, 2}, 10, -5, 10, 1.5f},          // no margin below
                      YRangeCase{{0, 0, 0}, 100, 0, 10, 1},              // all zero
                      YRangeCase{{0, 0}, 1, 0, 1, 0.1f},
                      YRangeCase{{4.2f, 1}, 5, 0, 6, 0.6f},
                      YRangeCase{{20.9f, 1}, 100, 0, 30, 3},
                      YRangeCase{{100, 100}, 100, 0, 130, 13},           // full scale
                      YRangeCase{{Graph::NoPlotValue, Graph::NoPlotValue}, 100, 0, 0, 0},
                      // A top no whole number holds: no range, as for no data; the bottom still reads.
                      YRangeCase{{1.2e30f, 5}, 100, 0, 0, 0},
                      YRangeCase{{-4, std::numeric_limits<float>::infinity()}, 100, -4, 0, 0.4f},
                      YRangeCase{{-std::numeric_limits<float>::infinity(), 5}, 100, 0, 10, 1},
                      YRangeCase{{std::numeric_limits<float>::quiet_NaN(), 50}, 100, 0, 70, 7}),
    [](const ::testing::TestParamInfo<YRangeCase> &info) {
        return CaseNames::Of(YRangeCaseText(info.param));
    });

TEST_F(GraphFixture, RangesSetByTheCallerHoldUnlessEmpty)
{
    Load({{0, 10, 50, 25}});
    graph.setMinY(0);
    graph.setMaxY(100);
    Draw();
    // A caller's range of 0 to 100 is kept as set.
    EXPECT_EQ(graph.MaxY(), 100);
    graph.setMinY(150);
    graph.setMaxY(100);
    Draw();
    // With a top below the bottom, the top is chosen automatically (70, as in the first YRange
    // case) while the bottom of 150 stays.
    EXPECT_EQ(graph.MinY(), 150);
    EXPECT_EQ(graph.MaxY(), 70);

    Load({{Graph::NoPlotValue, Graph::NoPlotValue}});
    Draw();
    // An empty series has a Y scale of 0, so yData gives MinY and yPos gives the plot's bottom
    // edge.
    EXPECT_EQ(graph.Data().series[0].YScale, 0);
    EXPECT_EQ(graph.yData(1234), graph.MinY());
    EXPECT_FLOAT_EQ(graph.yPos(5), float(graph.Data().PlotBottom()));
}

TEST_F(GraphFixture, ConversionsRoundTrip)
{
    // 600 samples 1 s apart. xData undoes xPos, and the first and last samples land on the plot's
    // edges.
    Load({Ramp(600)});
    Draw();
    for (float s : {0.0f, 17.0f, 333.0f, 599.0f})
        EXPECT_NEAR(graph.xData(graph.xPos(s)), s, 1e-3);
    EXPECT_FLOAT_EQ(graph.xPos(0), float(graph.Data().PlotLeft));
    EXPECT_FLOAT_EQ(graph.xPos(599), float(graph.Data().PlotRight()));
    EXPECT_NEAR(graph.yData(graph.yPos(123.4f)), 123.4f, 1e-3);
}

// ---- Cursor, zoom, scrolling, keys and mouse ------------------------------------------------------

TEST_F(GraphFixture, ZoomNarrowsTheWindowAndTheScrollBarMovesIt)
{
    // 100 samples 2 s apart at zoom 3: a range of 0 to 66 and a page step of 32, as worked in
    // setZoom.
    Load({Ramp(100)}, QStringLiteral("#0.0"), 100, 2);
    graph.setZoom(3);
    QScrollBar* bar = graph.ScrollBar();
    EXPECT_TRUE(bar->isVisibleTo(&graph));
    EXPECT_EQ(bar->maximum(), 66);
    EXPECT_EQ(bar->pageStep(), 32);
    EXPECT_EQ(graph.MinX(), 0);
    EXPECT_EQ(graph.MaxX(), 64);          // sample 32
    // Value 66: the last sample is RoundEven(33.3 + 66) = 99, so 132 s to 198 s.
    bar->setValue(66);
    EXPECT_EQ(graph.MinX(), 132);         // samples 66 to 99
    EXPECT_EQ(graph.MaxX(), 198);
    bar->setValue(0);
    EXPECT_EQ(graph.MinX(), 0);           // samples 0 to 33
    // Scrolling back to 0 ends at sample 33, one more than setZoom's sample 32.
    EXPECT_EQ(graph.MaxX(), 66);

    graph.setZoom(5);
    graph.Refresh();
    graph.PictureBox()->setFocus();
    graph.setZoom(1);
    // Zoom 1 hides the bar and shows the whole trend up to 198 s.
    EXPECT_FALSE(bar->isVisibleTo(&graph));
    EXPECT_EQ(graph.MaxX(), 198);
}

TEST_F(GraphFixture, ZoomThatLeavesTwoSamplesOrFewerIsNotTaken)
{
    // 10 / 5 = 2 samples is rejected, zoom 0 is rejected, and 10 / 3 = 3.3 is taken.
    Load({Ramp(10)});
    graph.setZoom(5);
    EXPECT_EQ(graph.Zoom(), 1);
    graph.setZoom(0);
    EXPECT_EQ(graph.Zoom(), 1);
    graph.setZoom(3);
    EXPECT_EQ(graph.Zoom(), 3);
}

struct KeyCase {
    int samples;
    int cursor;
    int key;
    Qt::KeyboardModifiers modifiers;
    int expectedCursor;
};

class CursorKeys : public GraphFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CursorKeys, MoveTheCursorWithinTheWindow)
{
    const KeyCase& c = GetParam();
    Load({Ramp(c.samples)});
    Draw();
    // The starting cursor is reached by single right presses from 0.
    for (int i = 0; i < c.cursor; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(graph.PictureBox(), &right);
    }
    ASSERT_EQ(graph.Data().CursorIndex, c.cursor);
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
    QCoreApplication::sendEvent(graph.PictureBox(), &press);
    EXPECT_EQ(graph.Data().CursorIndex, c.expectedCursor);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CursorKeys,
    ::testing::Values(KeyCase{20, 9, Qt::Key_Left, Qt::ShiftModifier, 9},     // not to 0
                      KeyCase{20, 10, Qt::Key_Left, Qt::ShiftModifier, 0},
                      KeyCase{20, 9, Qt::Key_Right, Qt::ShiftModifier, 9},    // 9 is not below n - 11
                      KeyCase{20, 8, Qt::Key_Right, Qt::ShiftModifier, 18},
                      KeyCase{20, 7, Qt::Key_Right, Qt::ShiftModifier, 17},
                      KeyCase{20, 19, Qt::Key_Right, Qt::NoModifier, 19},
                      KeyCase{20, 0, Qt::Key_Left, Qt::NoModifier, 0},
                      KeyCase{20, 5, Qt::Key_Left, Qt::NoModifier, 4},
                      KeyCase{20, 5, Qt::Key_A, Qt::NoModifier, 5}),
    [](const ::testing::TestParamInfo<KeyCase> &info) {
        return CaseNames::Of(QStringLiteral("%1 samples cursor %2 %3").arg(info.param.samples).arg(info.param.cursor).arg(QKeySequence(QKeyCombination(info.param.modifiers, Qt::Key(info.param.key))).toString()));
    });

TEST_F(GraphFixture, CursorStopsAtTheWindowsLastSample)
{
    Load({Ramp(100)});
    // 100 samples 1 s apart, 25 to a window.
    graph.setZoom(4);                     // samples 0 to 24
    Draw();
    for (int i = 0; i < 30; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(graph.PictureBox(), &right);
    }
    // Thirty right presses stop at the window's last sample, 24.
    EXPECT_EQ(graph.Data().CursorIndex, 24);
    EXPECT_EQ(graph.MaxX(), 24);
}

TEST_F(GraphFixture, UpAndDownShiftOnlyTheReadout)
{
    Load({Ramp(20)});
    Draw();
    const double top = graph.Readout().top;
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    // A shifted up press moves the offset by 10. The readout rises 150 twips, 10 pixels at 15
    // twips a pixel.
    QCoreApplication::sendEvent(graph.PictureBox(), &up);
    EXPECT_EQ(graph.Data().ReadoutOffset, -10);
    EXPECT_DOUBLE_EQ(graph.Readout().top, top - 150);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(graph.PictureBox(), &down);
    // An unshifted down press moves it by 1, and the cursor stays where it was.
    EXPECT_EQ(graph.Data().ReadoutOffset, -9);
    EXPECT_EQ(graph.Data().CursorIndex, 0);
}

TEST_F(GraphFixture, KeyDownHandlerSeesTheKeyFirstAndMayChangeIt)
{
    Load({Ramp(20)});
    Draw();
    // The handler sees code 39 with shift 1 and clears the shift, so the cursor moves 1 instead of
    // 10.
    QObject::connect(&graph, &uclQlmGraph::KeyDown, [](qint16& code, qint16& shift) {
        EXPECT_EQ(code, 39);
        EXPECT_EQ(shift, 1);
        shift = 0;
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QCoreApplication::sendEvent(graph.PictureBox(), &press);
    EXPECT_EQ(graph.Data().CursorIndex, 1);
}

TEST_F(GraphFixture, MousePutsTheCursorOnTheFirstSampleRightOfThePress)
{
    Load({Ramp(10)}, QStringLiteral("#0.0"), 100, 10);
    Draw();
    // The MouseDown handler swaps in this x, so each press lands at a chosen time 10 s apart.
    float pressAt = graph.xPos(40);                   // exactly on sample 4
    QObject::connect(&graph, &uclQlmGraph::MouseDown,
                     [&](qint16&, qint16&, float& x, float&) { x = pressAt; });
    const auto press = [&] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(graph.PictureBox(), &event);
        return graph.Data().CursorIndex;
    };
    // A press exactly on sample 4 gives 5, and so does one between 4 and 5. Before the start gives
    // 0, and past the end gives the last sample, 9.
    EXPECT_EQ(press(), 5);
    pressAt = graph.xPos(45);                         // between 4 and 5
    EXPECT_EQ(press(), 5);
    pressAt = graph.xPos(-20);
    EXPECT_EQ(press(), 0);
    pressAt = graph.xPos(500);
    EXPECT_EQ(press(), 9);

    graph.Clear();
    // After Clear there are no samples, and the cursor goes to 0.
    EXPECT_EQ(press(), 0);                            // no samples: stays at 0
}

TEST_F(GraphFixture, ReadoutListsTheShownSeriesAtTheCursor)
{
    // Three series with no format. Series 1 starts with a gap, and series 2 is hidden.
    Load({{5, 6.25f, 7}, {Graph::NoPlotValue, 1, 2}, {3, 3, 3}}, QString());
    graph.setSampleVisible(2, false);
    Draw();
    // The layout gives a visible series with no format "##0.0". The hidden one is left out of the
    // readout, and a gap reads "-----".
    EXPECT_EQ(graph.FormatY(0), QStringLiteral("##0.0"));
    EXPECT_EQ(graph.FormatY(2), QString());          // hidden: left as it was
    EXPECT_EQ(graph.Readout().text, QStringLiteral("[03/01 10:00:00]\r\nG0 : 5.0\r\nG1 : -----\r\n"));
    // The lowest point is the gap's -0.01 level, held at the plot's bottom edge.
    EXPECT_DOUBLE_EQ(graph.Readout().height, 3 * 240);
    EXPECT_DOUBLE_EQ(graph.Readout().top, graph.Data().PlotBottom() - 720);
    // Left half of the window: right of the line, 2 pixels off.
    EXPECT_DOUBLE_EQ(graph.Readout().left, graph.Data().PlotLeft + 30);
    EXPECT_DOUBLE_EQ(graph.Readout().lineTop.y(), graph.Data().PlotTop + 15);
    EXPECT_DOUBLE_EQ(graph.Readout().lineBottom.y(), graph.Data().PlotBottom() - 15);

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(graph.PictureBox(), &right);
    // Two right presses move the cursor to sample 2, in the window's right half.
    QCoreApplication::sendEvent(graph.PictureBox(), &right);
    EXPECT_EQ(graph.Readout().text, QStringLiteral("[03/01 10:00:02]\r\nG0 : 7.0\r\nG1 : 2.0\r\n"));
    // Right half: left of the line.
    EXPECT_DOUBLE_EQ(graph.Readout().left, graph.Data().PlotRight() - graph.Readout().width - 30);
}

TEST_F(GraphFixture, CursorLineIsSolidOnlyWhileThePictureHasTheFocus)
{
    Load({Ramp(20)});
    // Without focus the cursor line is dotted (3).
    EXPECT_EQ(graph.CursorLineStyle(), 3);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(graph.PictureBox(), &in);
    EXPECT_EQ(graph.CursorLineStyle(), 1);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(graph.PictureBox(), &out);
    EXPECT_EQ(graph.CursorLineStyle(), 3);
}

TEST_F(GraphFixture, RendersOnResizeOnlyWithAutoRedrawAndAlwaysOnRefresh)
{
    graph.setDrawObj(nullptr);
    graph.setAutoRedraw(false);
    Load({Ramp(20)});
    // With AutoRedraw off, a resize renders nothing. Refresh still does.
    graph.resize(700, 400);
    EXPECT_TRUE(graph.Picture().isNull());
    graph.Refresh();
    EXPECT_EQ(graph.Picture().size(), graph.PictureBox()->size());
    graph.setAutoRedraw(true);
    // With AutoRedraw on, a resize renders at the picture box's new size.
    graph.resize(600, 300);
    EXPECT_EQ(graph.Picture().size(), graph.PictureBox()->size());
    EXPECT_EQ(graph.FormatX(), QStringLiteral("mm/dd hh:nn:ss"));   // the layout sets it every time
}

TEST_F(GraphFixture, ASizeOfZeroOnAnotherSurfaceIsThePicturesSize)
{
    Load({Ramp(20)});
    graph.setSetDrawWidth(0);
    graph.setSetDrawHeight(0);
    Draw();
    // A zero draw size becomes the picture box's size in twips, at 15 twips a pixel.
    EXPECT_FLOAT_EQ(graph.SetDrawWidth(), float(graph.PictureBox()->width() * 15));
    EXPECT_FLOAT_EQ(graph.SetDrawHeight(), float(graph.PictureBox()->height() * 15));
}

TEST_F(GraphFixture, ASampleCountPastTheSampleSlotsIsHeldAtTheLastSlot)
{
    Load({Ramp(20)});
    // Counts above the sample slots are held at the last slot, and negative counts become 0.
    graph.setSampleCount(20000);
    EXPECT_EQ(graph.SampleCount(), 16361);
    graph.setSampleCount(-3);
    EXPECT_EQ(graph.SampleCount(), 0);
    graph.setSampleCount(20000);
    Draw();   // reads no sample past the last slot
    // Drawing with the held count still gives a window ending at 19 s.
    EXPECT_EQ(graph.MaxX(), 19);
}
