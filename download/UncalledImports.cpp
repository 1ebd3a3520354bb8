// The imports of the image's trend, event and calibration-history logs. No sequence runs them: a
// download stores only the snap shots and power events.

#include "core/Globals.h"
#include "link/uclTnif.h"
#include "download/DownloadSequences.h"
#include "download/ElapsedTime.h"
#include "download/ImportTexts.h"
#include "download/DownloadHost.h"
#include "widgets/InfoLogColour.h"
#include "records/clsAlarmEvents.h"
#include "records/clsAlarms.h"
#include "records/clsHistorys.h"
#include "records/clsIntervals.h"
#include "records/clsTroubleEvents.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

// Bundles the five message ids of one kind of log with two callbacks. The first writes the dated
// serial-log line `serialStart`, and the second writes `serialFinished` with the time elapsed
// since `started`. As the tests below read the ids, the first three are shown on success, the
// fourth when the image holds none of that kind, and the fifth on failure.
DownloadSequences::ImportTexts DownloadSequences::KindTexts(const std::array<int, 5> &info, int serialStart,
                                                            int serialFinished)
{
    return {info[0],
            info[1],
            info[2],
            info[3],
            info[4],
            [this, serialStart] { DatedLine(serialStart); },
            [this, serialFinished](const DateValue &started) {
                DatedLine(serialFinished, {ElapsedText(started)});
            }};
}

// The tree is marked dirty whether or not the import succeeded, so a partial import is still
// shown.
bool DownloadSequences::ImportTroubleEvents()
{
    clsTroubleEvents events;
    const bool ok =
        Import(events, KindTexts({5452, 5453, 5454, 5456, 9301}, 5577, 5579), ImageOwner(), ImageSource::File(m.ImageFilePath()));
    m.MarkTreeDirty();
    return ok;
}

bool DownloadSequences::ImportAlarmEvents()
{
    clsAlarmEvents events;
    const bool ok =
        Import(events, KindTexts({5447, 5448, 5449, 5451, 9302}, 5571, 5573), ImageOwner(), ImageSource::File(m.ImageFilePath()));
    m.MarkTreeDirty();
    return ok;
}

// `anyError` is reported apart from the result, and only it decides whether the serial log is
// moved aside.
bool DownloadSequences::ImportIntervalTrend()
{
    clsIntervals logs;
    bool anyError = false;
    const bool ok = Import(logs, KindTexts({5418, 5419, 5420, 5443, 9303}, 5523, 5525), ImageOwner(),
                           ImageSource::File(m.ImageFilePath()), ImageUse::Decode, &anyError);
    m.MarkTreeDirty();
    if (anyError)
        ArchiveSerialLog();
    return ok;
}

bool DownloadSequences::ImportAlarmTrend()
{
    clsAlarms logs;
    bool anyError = false;
    const bool ok = Import(logs, KindTexts({5423, 5424, 5425, 5444, 9304}, 5530, 5531), ImageOwner(),
                           ImageSource::File(m.ImageFilePath()), ImageUse::Decode, &anyError);
    m.MarkTreeDirty();
    if (anyError)
        ArchiveSerialLog();
    return ok;
}

bool DownloadSequences::ImportCalibrationHistory()
{
    clsHistorys history;
    bool anyError = false;
    // No lines of its own; only a failure is reported.
    const bool ok = Import(history, {0, 0, 0, 0, 9305, {}, {}}, ImageOwner(), ImageSource::File(m.ImageFilePath()), ImageUse::Decode,
                           &anyError);
    // Unlike the other four imports, this one leaves the tree's dirty mark as it is.
    if (anyError)
        ArchiveSerialLog();
    return ok;
}

// Moves the serial log into ErrorLogs under the work folder, or under the current folder when none
// is set. The new name is stamped to the second, for example SerialLog_yyyyMMdd_HHmmss.log.
void DownloadSequences::ArchiveSerialLog()
{
    const QString folder = Globals::WorkFolder.isEmpty() ? QDir::currentPath() : Globals::WorkFolder;
    const QDir work(folder);
    const QString log = uclTnif::SerialLogPath();
    // With no serial log there is nothing to move and nothing to report.
    if (!QFile::exists(log))
        return;
    const QString name = QStringLiteral("SerialLog_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                         QStringLiteral(".log");
    const QString archive = work.filePath(QStringLiteral("ErrorLogs/") + name);
    // A log that stays where it is keeps its lines; the user learns that it was not moved.
    if ((!work.exists(QStringLiteral("ErrorLogs")) && !work.mkdir(QStringLiteral("ErrorLogs"))) ||
        !QFile::rename(log, archive))
        m.AddInfoLog(modMain::LoadMessage(9672, QDir::toNativeSeparators(archive)), InfoLogColour::Failure);
}
