#pragma once

#include <QString>

#include <optional>

class uclTnif;

// The one gate of every logger clear. The logs a logger holds exist nowhere else until a download of
// them is stored, so the clear command goes out only to the instrument read on this connection and,
// when it follows a download of its sequence, only after that download of it was stored whole. It alone
// makes the pass the link's erase commands take.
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
    };

    // Why the logger connected may not be cleared now ("" when it may).
    static QString Refusal(Follows follows, const Known &known);

    enum class Outcome {
        Refused,     // `said` tells why; nothing was sent
        Unconfirmed, // the serial number could not be asked again: nothing was sent
        Cleared,
        Failed // the clear command was sent and not completed
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        QString said;
    };
    // The refusal asked again, then the instrument's serial number asked once more right before the
    // clear command: a change the link did not see (no line dropped between two instruments) is caught.
    // A line out of step as the gate begins, or found so during that question, refuses the clear: bytes
    // left over from a read show only then.
    static Result Clear(uclTnif &link, Follows follows, const Known &known);
};
