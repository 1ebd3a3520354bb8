#pragma once

#include "download/DownloadSequences.h"

#include <functional>

// The lines of one importer: information-log ids (0 for none) and its two serial-log lines (empty for
// none).
struct DownloadSequences::ImportTexts {
    int start;
    int update;
    int complete;
    int noData;
    int failed;
    std::function<void()> serialStart;
    std::function<void(const DateValue &started)> serialFinished;
};
