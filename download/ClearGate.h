#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class uclTnif;

// The one gate of every logger clear. The logs a logger holds exist nowhere else until a download of
// them is stored, so the clear command goes out only to the instrument read on this connection, when it
// follows a download of its sequence only after that download of it was stored whole, and only when its
// memory, read the other way round, is what a download of it on this connection read and stored: a memory
// block carries no check, so a copy that filled another block's wait, a byte the line carried wrong or a
// log written since shows only to another read. That read is the download's own proof when the clear
// follows it at once (the automatic mode), else a read right before the command. It alone makes the pass
// the link's erase commands take.
class ClearGate
{
  public:
    // What a clear follows: nothing of its own sequence (the Download page's command), or the download of
    // its sequence (the automatic mode).
    enum class Follows { Nothing, Download };
    // A log data download of the running sequence, as the gate asks after it.
    struct Download {
        QString serialNo;
        quint64 connection = 0;
        bool storedWhole = false;
        // The download's last read of the memory, proven the other way round, ended right before its logs
        // were stored: a clear that follows it at once has nothing but the store's commits between that read
        // and its erase, and reads nothing more.
        bool readJustBefore = false;
    };
    // A memory read whole and proven on a connection, as the image file was written with it: what a clear of
    // that instrument checks its logger against.
    struct MemoryRead {
        QString serialNo;
        quint64 connection = 0;
        QString imagePath;
        QList<qint16> blocks; // asked by the read, in its order
        QByteArray digest;    // of the image proven (ImageDigest), which the file must still hold
        // Why the read could not write the file with that image, which it then did not hold ("" when it did).
        QString notWritten = QString();
        // Every block the reads asked held the same bytes (a logger just cleared reads erased throughout): no
        // block of other bytes was there to ask one alone after, so nothing tells a log a fault hid in both reads
        // from a copy of its neighbour. Such a logger is never erased.
        bool untold = false;
    };
    // A clear command that went out, acknowledged as done or not: the logger may hold nothing of the download
    // it was checked against, so another clear needs a download of its own.
    struct SpentClear {
        QString serialNo;
        quint64 connection = 0;
        bool completed = false;
    };
    // What the sequences know when a clear is asked for.
    struct Known {
        std::optional<QString> readSerialNo; // as read on this connection
        quint64 connection = 0;
        std::optional<Download> download; // of the running sequence
        // No instrument is known as read because two serial numbers answered around its memory read.
        bool twoAnsweredTheRead = false;
        // No instrument is known as read because it did not answer with the serial number written to it.
        bool writtenSerialNoUnconfirmed = false;
        std::optional<MemoryRead> memoryRead = std::nullopt; // the last one, of whichever instrument and connection
        // A clear went out since that read: the download it was checked against is spent.
        std::optional<SpentClear> spent = std::nullopt;
    };

    // Why the logger connected may not be cleared now ("" when it may), as far as it is certain before anything
    // is asked of the user or of the instrument: who is connected, the download a clear follows, a download of
    // it on this connection to check it against and not spent by a clear since.
    static QString Refusal(Follows follows, const Known &known);
    // The image file `read` left, as that read left it (the digest it was kept by); nothing, with the refusal
    // in `refusal`, when it is gone, cannot be read or was changed, or the read could not write it and it
    // holds other bytes.
    static std::optional<QByteArray> CheckedImage(const MemoryRead &read, QString *refusal);

    // The logger's memory read again, compared with an image.
    enum class ReadBack {
        Agrees,   // every block read is the image's
        Differs,  // a block is not
        NotRead,  // the read failed
        Cancelled, // the user cancelled it
        Unanswered,     // the serial number asked between its blocks went unanswered
        AnotherAnswers, // another serial number answered there
        Untold          // every block read holds the same bytes: nothing tells a block from a copy
    };
    // Reads `blocks` once more, in the order given, and compares them with `image`.
    using ReadBackFn = std::function<ReadBack(const QByteArray &image, const QList<qint16> &blocks)>;

    enum class Outcome {
        Refused,     // `said` tells why; nothing was sent
        Unconfirmed, // the serial number could not be asked again: nothing was sent
        Cleared,
        Failed, // the clear command was sent and not completed; `said` tells what that means for the logger
        // Nothing was sent: the memory read holds no two blocks of other bytes, so nothing tells a hidden log from
        // a copy; `said` tells it (erased throughout, there is nothing to clear: no failure).
        NothingToClear
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        QString said;
    };
    // What a clear of a memory whose read tells no block from a copy (`MemoryRead::untold`) comes to: nothing
    // sent, said as NothingToClear where `image` is erased at every block read, else refused.
    static Result NothingTold(const MemoryRead &read, const QByteArray &image);
    // The refusal asked again; the image file the memory read left checked to be as it was; every block that
    // read asked read once more, in the reverse order, by `readBack`, and compared with that image (unless the
    // download the clear follows read it so right before its logs were stored); then the instrument's serial
    // number asked once more: a change the link did not see (no line dropped between two instruments) is
    // caught; then `cancelled` asked, so a cancel made at any moment before the command goes out stops it;
    // and last the image file checked once more, since the question may take up to the reply time-out. A memory
    // whose read tells no block from a copy is never erased (NothingTold), whatever the check finds. The
    // gate refuses on what it finds, never on its own exchanges' time-outs: bytes left over from an earlier
    // exchange either make the read back differ or are discarded by the link.
    static Result Clear(uclTnif &link, Follows follows, const Known &known, const ReadBackFn &readBack,
                        const std::function<bool()> &cancelled);
};
