#include "settings/StationListFile.h"

#include "core/FileSave.h"
#include "core/Messages.h"
#include "core/TextCodec.h"
#include "core/clsToken.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace StationListFile
{

QByteArray Text(const QStringList &names)
{
    QByteArray bytes;
    for (int k = 1; k <= Stations; ++k) {
        bytes += QByteArray::number(k) + ',';
        bytes += TextCodec::encode(names.value(k - 1));
        bytes += "\r\n";
    }
    return bytes;
}

bool Write(const QString &path, const QStringList &names, QString *error)
{
    return FileSave::Save(path, Text(names), error);
}

namespace
{
constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

// A file saved by an editor as UTF-8 is read as UTF-8: one with the byte-order mark, or one that is
// valid UTF-8 throughout and holds a character of three or more bytes (every Japanese letter is one).
// Any other is read in the instrument's codec, as the program writes it: its katakana bytes can form
// two-byte UTF-8 sequences by chance, but practically never longer ones.
bool IsUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Mark))
        return true;
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strict.decode(bytes);
    if (strict.hasError())
        return false;
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x800; });
}
} // namespace

ReadResult ReadText(const QByteArray &bytes)
{
    ReadResult result;
    clsToken token;
    token.AddDelimiters(QStringLiteral(","));
    token.AddDelimiters(QStringLiteral("\t"));
    const bool utf8 = IsUtf8(bytes);
    QList<QByteArray> lines = (bytes.startsWith(Utf8Mark) ? bytes.mid(3) : bytes).split('\n');
    // A file that ends with a line break has no line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        if (result.names.size() >= Stations)
            break;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > MaxLineBytes) {
            result.ok = false;
            result.error = modMain::LoadMessage(9704, MaxLineBytes);
            return result;
        }
        if (!token.setSource(utf8 ? QString::fromUtf8(line) : TextCodec::decode(line))) {
            result.ok = false;
            result.error = QStringLiteral("more than 51 fields");
            return result;
        }
        QStringList fields;
        for (int i = 1; i < token.TokenCount(); ++i)
            fields.append(token.Tokens(i));
        result.names.append(fields.join(QLatin1Char(',')));
        // Nothing of this line stays for the next one.
        for (int i = 0; i < clsToken::TokenSlots; ++i)
            token.setTokens(i, QString());
    }
    return result;
}

ReadResult Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReadResult failed;
        failed.ok = false;
        failed.opened = false;
        failed.error = file.errorString();
        return failed;
    }
    // No more than 128 lines of the longest a line may be are read: a huge file is refused at its
    // first over-long line without being read whole.
    const QByteArray bytes = file.read(qint64(Stations) * (MaxLineBytes + 2) + 3);
    if (file.error() != QFileDevice::NoError) {
        ReadResult failed;
        failed.ok = false;
        failed.opened = false;
        failed.error = file.errorString();
        return failed;
    }
    return ReadText(bytes);
}

} // namespace StationListFile
