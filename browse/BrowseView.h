#pragma once
// How a log is looked at, as one plain value: the Log Browse page keeps it and shows it, and hands it
// to the alarm-trend detail window it opens, which starts from it and keeps its own from then on. The
// controls that show it write into it; none is read back for it.

#include <array>

struct BrowseView {
    // The table view. Otherwise the detail window shows its graph; the Log Browse page, which has no
    // graph, shows no data table (a bar hole).
    bool table = true;
    // An interval trend in its condensed form: the first and last row of every run of equal rows.
    bool condensed = false;
    bool summaryShown = true;
    // The graph's boxes: 0 to 3 the series of gas slots 0 to 3, 4 unused, 5 Event, 6 Cursor.
    std::array<bool, 7> boxes{};
    // The graph's zoom, one of its zoom list's steps.
    int zoom = 1;
};
