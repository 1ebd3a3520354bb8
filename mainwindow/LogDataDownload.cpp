// The log data download: the logger memory into the image file, then the image's snap shots and
// power events into the database.

#include "mainwindow/DownloadSequences.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "mainwindow/ElapsedTime.h"
#include "mainwindow/frmMain.h"
#include "records/clsPowerEvents.h"
#include "records/clsSnapShots.h"

namespace
{
constexpr int DownloadStart = 5465;
constexpr int DownloadFailed = 5466;
constexpr int NoResponse = 5422;
constexpr int SerialStart = 5523;
constexpr int SerialNoResponse = 5528;
constexpr int PowerEventsSerialStart = 5583;
constexpr int PowerEventsSerialFinished = 5585;
constexpr qint16 LastBlock = 1023;
} // namespace

// The lines of one importer: information-log ids and its two serial-log lines.
struct DownloadSequences::ImportTexts {
    int start;
    int update;
    int complete;
    int noData;
    int failed;
    std::function<void()> serialStart;
    std::function<void(const DateValue &started)> serialFinished;
};

bool DownloadSequences::DownloadLogData()
{
    WaitCursor cursor;
    if (!Link().Connected()) {
        Info(NoResponse, InfoLogColour::Failure);
        SerialLine(SerialNoResponse, DateValue::now());
        return false;
    }
    Info(DownloadStart, InfoLogColour::Progress);
    SerialLine(SerialStart, DateValue::now());

    m_imageOwner.reset();
    Globals::BusyState = 1;
    OpenProgressWindow();
    const bool downloaded = DownloadImage();
    Upload().Unload();
    Globals::BusyState = 0;

    if (m_identityKnown)
        m_imageOwner = m.ConnectedInstrument;
    // Both importers run whatever the download did: they store what the image holds so far. An
    // image the download could not blank and write still holds an earlier download, perhaps of
    // another instrument: the importers report failure without decoding it.
    const ImageUse use = Link().ImageWriteFailed() ? ImageUse::Unwritten : ImageUse::Decode;
    const bool snapShotsStored = ImportSnapShots(use);
    const bool powerEventsStored = ImportPowerEvents(use);
    return downloaded && snapShotsStored && powerEventsStored;
}

// The memory download, repeated once when a block timed out.
bool DownloadSequences::DownloadImage()
{
    uclTnif &link = Link();
    const QString &path = m.ImageFilePath;
    for (bool retried = false;; retried = true) {
        const bool ok = Globals::Settings.CompletelyRead ? link.GetBinDump(path, 0, LastBlock)
                                                         : link.GetFastBinDump(path);
        const bool userCancelled = link.Cancel() && !link.BinaryRetry();
        if (ok || userCancelled) {
            ReadIdentity(true);
            return ok;
        }
        if (!link.BinaryRetry() || retried) {
            Info(DownloadFailed, InfoLogColour::Failure);
            ReadIdentity(false);
            return false;
        }
        Upload().setLabelText(QStringLiteral("One more time !"));
    }
}

// The serial number is read once more after the download. When the identity was not read since the
// instrument connected, the whole identity is read instead: the power events are stored under it.
void DownloadSequences::ReadIdentity(bool afterGoodDownload)
{
    uclTnif &link = Link();
    if (!link.Connected())
        return;
    clsInstrument &instrument = m.ConnectedInstrument;
    if (!m_identityKnown)
        m_identityKnown = link.GetRomNo(&instrument);
    else if (afterGoodDownload)
        link.GetInstPart(QByteArrayLiteral("IN,R,"), &instrument);
}

bool DownloadSequences::ImportSnapShots(ImageUse use)
{
    const ImportTexts texts{
        5467,
        5468,
        5469,
        5471,
        5470,
        [this] { WriteSerial(QStringLiteral("Snap Shot start ") + DateValue::now().toGeneralDate()); },
        [this](const DateValue &started) {
            WriteSerial(QStringLiteral("Snap Shot finished[Time =") + ElapsedText(started) +
                        QLatin1Char(']'));
        }};
    clsSnapShots shots;
    // A snap shot names its instrument itself; the record only lends it the ROM number.
    const bool ok = Import(shots, texts, m_imageOwner ? &*m_imageOwner : &m.ConnectedInstrument, use);
    m.TreeDirty = true;
    return ok;
}

bool DownloadSequences::ImportPowerEvents(ImageUse use)
{
    const ImportTexts texts{5457,
                            5458,
                            5459,
                            5461,
                            5460,
                            [this] { SerialLine(PowerEventsSerialStart, DateValue::now()); },
                            [this](const DateValue &started) {
                                SerialLine(PowerEventsSerialFinished, DateValue::now(), ElapsedText(started));
                            }};
    clsPowerEvents events;
    // Power events carry no identity: only the instrument the memory came from may own them.
    return Import(events, texts, m_imageOwner ? &*m_imageOwner : nullptr, use);
}

bool DownloadSequences::Import(clsLogRecords &collection, const ImportTexts &texts, clsInstrument *instrument,
                               ImageUse use)
{
    Info(texts.start, InfoLogColour::Progress);
    texts.serialStart();
    const DateValue started = DateValue::now();
    if (use == ImageUse::Unwritten) {
        WriteSerial(QStringLiteral("<<< Not read: the image file could not be written and holds an earlier "
                                   "download >>>"));
        Info(texts.failed, InfoLogColour::Failure);
        texts.serialFinished(started);
        return false;
    }

    bool read = false;
    Link().ReadBinDump(m.ImageFilePath, [&collection, &read](const QString &path) {
        read = collection.ReadBinaryLog(path);
        return read;
    });
    bool stored = true;
    if (collection.Count() > 0) {
        Info(texts.update, InfoLogColour::Progress);
        if (!instrument) {
            stored = false;
            WriteSerial(QStringLiteral("<<< Not stored: the instrument's identity was not read >>>"));
        }
        for (qint32 i = 1; instrument && i <= collection.Count(); ++i) {
            const auto record = collection.Record(i);
            record->setInstrument(instrument);
            if (!record->Update()) {
                stored = false;
                WriteSerial(QStringLiteral("<<< Not stored: %1 >>>").arg(record->LastFailure()));
            }
        }
    }
    if (!collection.FailLine().isEmpty())
        WriteSerial(collection.FailLine());

    if (!read || !stored)
        Info(texts.failed, InfoLogColour::Failure);
    else if (collection.Count() > 0)
        Info(texts.complete, InfoLogColour::Progress);
    else
        Info(texts.noData, InfoLogColour::NoData);
    texts.serialFinished(started);
    return read && stored;
}

void DownloadSequences::cmdInportDat_Click()
{
    const SequenceScope scope = BeginSequence();
    if (!scope.Entered())
        return;
    WaitCursor cursor;
    ImportSnapShots();
    ImportPowerEvents();
}
