// Times the trend graph: a full redraw of four series of 16,361 samples at 1280 x 800 pixels, and
// one cursor move (the key handling and the repaint of the picture with the cursor over it).
//
//   vq3500-graphbench [--runs N] [--png FILE]

#include "core/DateValue.h"
#include "graph/uclQlmGraph.h"
#include "testsupport/bench/BenchPlatform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Sorts a copy and takes the element at index size/2, so for an even count it returns the upper of
// the two middle values: with 20 runs that is the 11th smallest, not the mean of the 10th and
// 11th. It needs at least one value, which main ensures by keeping runs at 1 or more.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Load(uclQlmGraph& graph)
{
    // A fixed start time keeps every run's x values the same; fromParts returns a wrapper that is
    // dereferenced here without a check.
    const DateValue start = *DateValue::fromParts(2026, 3, 1, 0, 0, 0);
    const QColor colours[4] = {QColor(0, 160, 0), QColor(0, 0, 255), QColor(255, 128, 0), QColor(255, 0, 0)};
    const char* names[4] = {"CO", "H2S", "O2", "LEL"};
    graph.Clear();
    // The four series are registered, each with its colour and format, before any values are set,
    // so that series indexes 0 to 3 exist for setValueY below.
    for (int s = 0; s < 4; ++s) {
        graph.AddSample(QString::fromLatin1(names[s]), colours[s], QStringLiteral("#0.0"), 100);
        graph.setEventVisible(s, true);
    }
    // The loop bound is inclusive, so each series gets MaxSamples()+1 points, ten seconds apart;
    // setSampleCount below declares the same count.
    for (int i = 0; i <= uclQlmGraph::MaxSamples(); ++i) {
        graph.setValueX(i, start.addSeconds(i * 10.0));
        for (int s = 0; s < 4; ++s) {
            // A slow sine of amplitude 20 around 25, whose period grows with the series index,
            // plus a fast ripple of amplitude 5, keeps values between 0 and 50.
            const double wave = std::sin(i / (300.0 + 70 * s)) * 20 + 25 + 5 * std::sin(i * 0.37 + s);
            // Series 1 takes -0.01 wherever (i/997)%7 is 3, for example for i from 2991 to 3987,
            // and the wave value everywhere else.
            graph.setValueY(s, i, (i / 997) % 7 == 3 && s == 1 ? -0.01f : float(wave));
        }
    }
    // The count is cast to qint16, so MaxSamples()+1 must fit in that type.
    graph.setSampleCount(qint16(uclQlmGraph::MaxSamples() + 1));
    graph.setTitleTop(QStringLiteral("Benchmark trend"));
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
}
} // namespace

int main(int argc, char** argv)
{
    Bench::OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs (default 20)."), QStringLiteral("N"), QStringLiteral("20")});
    parser.addOption({QStringLiteral("png"), QStringLiteral("Save the drawn window as a PNG file."), QStringLiteral("FILE")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    uclQlmGraph graph;
    graph.setBorderStyle(0);
    graph.resize(1280, 800);
    // The widget is shown and events are processed before loading, so the timed draws see the
    // final 1280 x 800 size.
    graph.show();
    QCoreApplication::processEvents();
    Load(graph);
    // The first Refresh runs outside the timing, so the timed runs measure only redraws.
    graph.Refresh();
    graph.PictureBox()->setFocus();

    std::vector<double> redraw, cursor;
    QElapsedTimer timer;
    for (int r = 0; r < runs; ++r) {
        timer.start();
        graph.Refresh();
        // repaint paints at once, unlike update, so the paint falls inside the measured time.
        graph.PictureBox()->repaint();
        redraw.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (int r = 0; r < runs; ++r) {
        // A fresh key press is built each run and sendEvent delivers it straight away, so one
        // timed run covers one cursor step to the right plus its repaint.
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        timer.start();
        QCoreApplication::sendEvent(graph.PictureBox(), &right);
        graph.PictureBox()->repaint();
        cursor.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("samples per series: %d, series: 4, picture: %dx%d\n", int(graph.SampleCount()),
                graph.PictureBox()->width(), graph.PictureBox()->height());
    std::printf("full redraw: median %.2f ms, best %.2f ms (goal < 30 ms)\n", Median(redraw),
                *std::min_element(redraw.begin(), redraw.end()));
    std::printf("cursor move: median %.3f ms, best %.3f ms (goal < 2 ms)\n", Median(cursor),
                *std::min_element(cursor.begin(), cursor.end()));
    // The picture is saved after all timing, so writing the file is never measured.
    if (parser.isSet(QStringLiteral("png")))
        graph.grab().save(parser.value(QStringLiteral("png")));
    return 0;
}
