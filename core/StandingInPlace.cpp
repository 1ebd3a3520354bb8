/*
 * Describes a filesystem entry for display. At() returns its path with control characters written
 * as escapes, the name of the owning account, and a shell command that removes the entry. KindSaid
 * maps the file type bits to a LoadMessage text. WrittenOut also provides the body of the $'...'
 * quoting in the command, so the shown path and the command escape control characters the same
 * way.
 */
#include "core/StandingInPlace.h"

#include "core/Messages.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int KindPipe = 9223;
constexpr int KindDevice = 9224;
constexpr int KindSocket = 9225;
constexpr int KindFolder = 9226;
constexpr int KindLink = 9227;
constexpr int KindOther = 9230;

// Format characters and line and paragraph separators count as controls too, so they are escaped
// like the C0 and C1 codes.
bool IsControl(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString RemovalCommand(const QString &path, bool folder, uid_t owner, uid_t account)
{
    // A path made only of these characters is used without quotes, e.g. /tmp/a-b.txt.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:@,=-]+$"));
    QString quoted = path;
    bool controls = false;
    const QString written = StandingInPlace::WrittenOut(path, &controls);
    // When controls are present, the ANSI-C $'...' form is used because its escapes (\n, \x1b)
    // match WrittenOut's; only single quotes then need a backslash, since WrittenOut already
    // doubled the backslashes. Otherwise, inside plain single quotes, each quote is closed,
    // escaped and reopened: it's becomes 'it'\''s'.
    if (controls)
        quoted = QStringLiteral("$'") + QString(written).replace(QLatin1Char('\''), QStringLiteral("\\'")) +
                 QLatin1Char('\'');
    else if (!plain.match(path).hasMatch())
        quoted = QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                 QLatin1Char('\'');
    // sudo is added only when the entry belongs to another account and the caller is not uid 0.
    const bool sudo = owner != account && account != 0;
    // A folder goes with what it holds (rmdir takes an empty one only); a name taken for an option is ended
    // first.
    const QString command = folder ? QStringLiteral("rm -r ") : QStringLiteral("rm ");
    const QString optionsEnd = path.startsWith(QLatin1Char('-')) ? QStringLiteral("-- ") : QString();
    return (sudo ? QStringLiteral("sudo ") : QString()) + command + optionsEnd + quoted;
}
} // namespace

QString StandingInPlace::WrittenOut(const QString &text, bool *changed)
{
    const bool any = std::any_of(text.begin(), text.end(), IsControl);
    if (changed)
        *changed = any;
    // Text without controls comes back unchanged, backslashes included; backslashes are doubled
    // only when escaping happens, so the escapes stay unambiguous.
    if (!any)
        return text;
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (IsControl(c) && c.unicode() < 0x100)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else if (IsControl(c))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString StandingInPlace::AccountName(uid_t account)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit, so 16384 bytes are used in that case.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(account, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // A uid with no passwd entry, or a failed lookup, is shown as its number.
    return QString::number(account);
}

QString StandingInPlace::KindSaid(mode_t kind)
{
    // Only the file-type bits of the mode are compared, and character and block devices share one
    // message.
    switch (kind & S_IFMT) {
    case S_IFIFO:
        return modMain::LoadMessage(KindPipe);
    case S_IFCHR:
    case S_IFBLK:
        return modMain::LoadMessage(KindDevice);
    case S_IFSOCK:
        return modMain::LoadMessage(KindSocket);
    case S_IFDIR:
        return modMain::LoadMessage(KindFolder);
    case S_IFLNK:
        return modMain::LoadMessage(KindLink);
    default:
        return modMain::LoadMessage(KindOther);
    }
}

StandingInPlace::Said StandingInPlace::At(const QString &path, const struct stat &status, uid_t account)
{
    // The displayed path uses native separators, but the command gets the path unchanged; the
    // directory bit chooses rm -r.
    return {WrittenOut(QDir::toNativeSeparators(path)), AccountName(status.st_uid),
            RemovalCommand(path, S_ISDIR(status.st_mode), status.st_uid, account)};
}
