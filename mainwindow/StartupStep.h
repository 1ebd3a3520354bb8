#pragma once

#include <QString>

#include <functional>

// One step of the main window's start-up. A step that fails is skipped and the next one runs; the user
// is told which step failed and why, so a program that started without its database or settings does
// not look like one that started well.
namespace StartupStep
{
// Runs `run`; when it fails, gives `tell` the failure's text and returns false.
bool Run(int stepName, const std::function<void()> &run, const std::function<void(const QString &text)> &tell);

// The failure's text in the edition in use: the step (its name's message id) and the reason.
QString FailureText(int stepName, const QString &reason);

// The steps' names (message ids).
enum Name : int {
    GasTable = 9830,
    Defaults = 9831,
    SettingsFile = 9832,
    Database = 9833,
    AutomaticMode = 9834,
    Font = 9835,
    Captions = 9836,
    Port = 9837,
    Placement = 9838,
    Rotation = 9839,
};
} // namespace StartupStep
