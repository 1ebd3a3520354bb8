#pragma once

// Catalogue ids of the lines that more than one download sequence writes.
namespace SequenceMessages
{
constexpr int AllDownloadFinished = 5555;   // information log: All Download finished
constexpr int ClearComplete = 5434;         // information log: logger cleared
constexpr int ClearFailed = 5435;           // information log: logger not cleared
constexpr int PowerOffNoResponse = 5409;    // information log: power off not answered
constexpr int SerialClearFailed = 5558;     // serial log: clear failed
constexpr int SerialClearNoResponse = 5559; // serial log: clear failed, no answer
constexpr int SerialClearStillRunning = 9245; // serial log: clear given up while it still ran
constexpr int SerialClearWaitCancelled = 9246; // serial log: the clear's waiting cancelled
} // namespace SequenceMessages
