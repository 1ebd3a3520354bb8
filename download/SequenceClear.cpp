// The sequences' side of the gate of every logger clear: what they tell of a clear not sent, and the
// marks a cleared logger ends.

#include "download/DownloadSequences.h"

#include "link/uclTnif.h"

void DownloadSequences::RefuseClear(const QString &refusal)
{
    RunLine(refusal);
    WriteSerial(QStringLiteral("<<< %1 >>>").arg(refusal));
}

ClearGate::Outcome DownloadSequences::ClearLogger(ClearGate::Follows follows)
{
    const ClearGate::Known known = GateKnows();
    const ClearGate::Result result = ClearGate::Clear(Link(), follows, known);
    switch (result.outcome) {
    case ClearGate::Outcome::Refused:
    case ClearGate::Outcome::Unconfirmed:
        RefuseClear(result.said);
        break;
    case ClearGate::Outcome::Cleared:
        // That logger no longer holds logs the store lacks.
        TellUnstoredChanges(m_unstored.LoggerCleared(*known.readSerialNo));
        break;
    case ClearGate::Outcome::Failed:
        break;
    }
    return result.outcome;
}
