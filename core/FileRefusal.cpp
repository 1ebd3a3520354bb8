/*
 * Maps what stands at a file's place to the message refusing it, checked in order: a link, a
 * folder, anything else not plain, then a plain file of more than one name; one plain name gets
 * "".
 */
#include "core/FileRefusal.h"

#include "core/Messages.h"

#include <sys/stat.h>

namespace
{
constexpr int RefusedAsLink = 9821;
constexpr int RefusedAsSecondName = 9822;
constexpr int RefusedAsFolder = 9823;
constexpr int RefusedAsNoFile = 9826;
} // namespace

QString FileRefusal::Reason(unsigned kind, unsigned long links)
{
    if (kind == S_IFLNK)
        return modMain::LoadMessage(RefusedAsLink);
    if (kind == S_IFDIR)
        return modMain::LoadMessage(RefusedAsFolder);
    if (kind != S_IFREG)
        return modMain::LoadMessage(RefusedAsNoFile);
    if (links > 1)
        return modMain::LoadMessage(RefusedAsSecondName);
    return {};
}
