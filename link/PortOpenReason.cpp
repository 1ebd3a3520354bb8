/*
 * Turns a system error number into reason text, with a fuller message for EBUSY.
 */
#include "link/PortOpenReason.h"

#include "core/FileSave.h"
#include "core/Messages.h"

#include <cerrno>

namespace
{
constexpr int HeldByAnotherProgram = 9215;
} // namespace

QString PortOpenReason(int systemError)
{
    const QString reason = FileSave::SystemReason(systemError);
    // Other errors return the system's reason unchanged.
    return systemError == EBUSY ? modMain::LoadMessage(HeldByAnotherProgram, reason) : reason;
}
