#pragma once
// What a healthy line costs on each road a user takes, through the real program over a pseudo-terminal held
// to the line's rate, on memories like real ones (erased runs, blocks alike): a full logger's used areas, a
// small logger, a blank logger, Completely Read of a full logger and of a blank one, each in the automatic
// mode with the clear on, timed from the first block request to the clear sent; and a later Clear from the
// Download page (the program's own window in this process, its protocol ticks a real timer), timed from its
// first block request to the clear sent. Each beside the same run's reference: the blocks the road reads,
// asked by a plain reader over the same kind of line (each request sent once its block before is in; no
// quiet, no block asked alone), as many reads as the road needs (two for a download and its clear, one for a
// later Clear).

#include <QString>

namespace HealthyRoads
{
// `runs` of every road whose name holds `only` (every road when empty), each with its reference, alternately;
// with `other` (a program's path), each run of a road the real program runs alternates with one of `other`,
// and both programs' medians are said with their ratio. 0 when every goal is met (by the program
// VQ3500_PROGRAM names, this build's when unset), 2 when one is missed, 1 when a run failed (the program did not
// complete, or sent no clear, or a plain read failed) or no road's name holds `only`.
int Time(int runs, const QString &only = {}, const QString &other = {});
} // namespace HealthyRoads
