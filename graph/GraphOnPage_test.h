#pragma once
// The graph the graph tests draw: on a recording printer page at (500, 1000), 12000 x 8000 twips,
// with the screen's 15 twips to a pixel.

#include "core/DateValue.h"
#include "graph/uclQlmGraph.h"
#include "testsupport/RecordingSurface.h"

#include <gtest/gtest.h>

// The time of the graph tests' sample 0.
inline DateValue StartTime()
{
    return *DateValue::fromParts(2026, 3, 1, 10, 0, 0);
}

struct GraphOnPage : ::testing::Test {
    RecordingSurface page{20000, 12000, true};
    uclQlmGraph graph;

    GraphOnPage()
    {
        graph.resize(800, 500);
        graph.setScreenUnits({15, 15});
        graph.setDrawObj(&page);
        graph.setSetDrawLeft(500);
        graph.setSetDrawTop(1000);
        graph.setSetDrawWidth(12000);
        graph.setSetDrawHeight(8000);
    }
};
