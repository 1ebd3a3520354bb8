/*
 * Asks the instrument on the link for its serial number now; no answer gives nothing.
 */
#include "download/InstrumentOnLine.h"

#include "core/clsInstrument.h"
#include "link/uclTnif.h"

std::optional<QString> InstrumentOnLine(uclTnif &link)
{
    clsInstrument answering;
    if (!link.GetInstPart(QByteArrayLiteral("IN,R,"), &answering))
        return std::nullopt;
    return answering.SerialNo();
}
