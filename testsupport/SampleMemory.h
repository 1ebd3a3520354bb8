#pragma once

#include <QByteArray>

// Logger memories the tests, the benches and the simulated instrument serve, built with LogImageBuilder.
namespace SampleMemory
{

// A memory image with three snap shots (pages 0 to 2, readings 10, 11 and 12) and four power events
// (blocks 0 to 3, ON and OFF by turns).
QByteArray SampleImage();
constexpr int SampleSnapShots = 3;
constexpr int SamplePowerEvents = 4;

// A logger holding `snapShots` snap shots (in pages 0 on, at most 256) and `powerEvents` power events
// (in blocks 0 on, at most 256), each log at a time of its own.
QByteArray LoggerImage(int snapShots, int powerEvents);
// A logger that holds no log, whose used-area read still brings a block of other bytes than the erased ones (the
// end of block 0000, past its records): the proof has a block to ask the erased ones alone after. (A memory of
// erased bytes only is proven by nothing.)
QByteArray EmptyLogger();
constexpr int FullSnapShots = 256;   // every page of the snap-shot ring
constexpr int FullPowerEvents = 128; // the half of their area the instrument writes

// The same logger with `alarmTrends` alarm trends besides (blocks 0 on of their ring, at most 10), each 720
// samples long: with every block of the ring in use, the used-area download reads 240 blocks more.
QByteArray LoggerImageWithAlarmTrends(int snapShots, int powerEvents, int alarmTrends);
constexpr int FullAlarmTrends = 10;

} // namespace SampleMemory
