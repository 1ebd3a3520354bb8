#include "settings/StationListFile.h"

#include "core/FileSave.h"
#include "core/TextCodec.h"
#include "core/clsToken.h"

#include <QFile>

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

ReadResult ReadText(const QByteArray &bytes)
{
    ReadResult result;
    clsToken token;
    token.AddDelimiters(QStringLiteral(","));
    token.AddDelimiters(QStringLiteral("\t"));
    QList<QByteArray> lines = bytes.split('\n');
    // A file that ends with a line break has no line after it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray line : lines) {
        if (result.names.size() >= Stations)
            break;
        if (line.endsWith('\r'))
            line.chop(1);
        if (!token.setSource(TextCodec::decode(line))) {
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
    const QByteArray bytes = file.readAll();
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
