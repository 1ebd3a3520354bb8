#pragma once

#include <QString>

// Makes a work folder that holds a store of every log kind (VQ3500.mdb and the Data/ trend files),
// written by the program's own decoders and stores from built memory images, so viewers and their
// tests run on stores as the program makes them.
namespace SeedStore
{
// The instrument a memory image is stored under.
struct Identity {
    QString serial;
    QString station;
    QString user;
};

// The instrument of the large store's 54,000-sample trend without events.
inline const Identity WholeTrend{QStringLiteral("BENCH-WHOLE"), QStringLiteral("BENCH"), QStringLiteral("BENCH")};

// What a seeding stored.
struct Outcome {
    bool ok = false;
    QString why;     // the first failure, "" when none
    int images = 0;  // images imported
    int records = 0; // records handed to the stores
    int added = 0;   // of them, those that added rows to the store
    int present = 0; // those the store held already (a second import of an image)

    // "2 new record(s) stored, 0 already there", and how many were not stored when any were not.
    QString Said() const;
};

// Snap shots, power events, alarm and trouble events, calibration history and a bump test, interval
// trends with and without events, a bar-hole interval trend and alarm trends of three instruments.
// large adds an interval trend of 54,000 samples with events, the same trend without events under
// WholeTrend's identity, and 10,000 snap shots of 100 instruments: what every benchmark opens.
Outcome Build(const QString &folder, bool large);

// Runs the imports of all seven log kinds over the memory image, storing under the identity (the
// power events take it; the other kinds carry their own in the image).
Outcome ImportImage(const QString &folder, const QString &imagePath, const Identity &identity);

// One instrument's memory image with logs of every kind, dated on the given day of May 2024: three
// snap shots and power events, an alarm-event block (3 events), a trouble-event block (2), a
// calibration and a bump-test block, four interval trends (with events of both gases, without
// events, bar hole, and one whose alarm event lies within the search window of the 15:30 alarm
// trend) and two alarm trends.
QByteArray EveryKindImage(const Identity &identity, int day);

// The memory image of a 54,000-sample interval trend (with 13 events, when asked) and a second log
// that fills the rest of the interval-trend area, so no page of it is erased.
QByteArray LargeIntervalImage(const Identity &identity, bool withEvents = true);
} // namespace SeedStore
