/*
 * Builds the path of a settings-record CSV file and adds one row of an instrument's settings to
 * it. AppendSettingRecord reads any existing file whole and takes name/value pairs from
 * InstrumentSettingsTable in table order. When the file had no bytes it writes a header of the
 * names, then the encoded value row. The complete new content goes to FileSave::Save, so every
 * call rewrites the file rather than appending in place.
 */
#include "settings/SettingRecordFile.h"

#include "core/FileSave.h"
#include "core/TextCodec.h"
#include "core/modTrendFile.h"
#include "settings/InstrumentSettingsTable.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace
{
// A field that holds the separator, a quote or a line break is quoted, its quotes doubled.
QString CsvField(const QString &text)
{
    // Example: `a,b` becomes `"a,b"`, and `x"y` becomes `"x""y"`.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

namespace SettingRecordFile
{

QString PathFor(const QString &folder, const QString &suffix)
{
    return QDir(folder).filePath(QStringLiteral("SettingRecord") + modTrendFile::SafeName(suffix) +
                                 QStringLiteral(".csv"));
}

bool AppendSettingRecord(const QString &path, const clsInstrument &record, QString *error)
{
    // The old bytes are kept so the whole file, with the new row added, can be handed to
    // FileSave::Save in one piece. A file that exists but cannot be opened stops the call before
    // anything is written.
    QByteArray bytes;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            if (error)
                *error = old.errorString();
            return false;
        }
        bytes = old.readAll();
        old.close();
    }
    // Names and values stay in step because both come from the same pass over the table.
    QStringList names;
    QStringList values;
    for (const auto &[name, value] : InstrumentSettingsTable(record)) {
        names.append(name);
        values.append(CsvField(value));
    }
    // Only header names are converted with toLatin1 and left unquoted; values go through CsvField
    // and TextCodec. An old file whose last line has no break gets CR LF first, so the new row
    // starts on its own line.
    if (bytes.isEmpty())
        bytes += names.join(QLatin1Char(',')).toLatin1() + "\r\n";
    else if (!bytes.endsWith('\n'))
        bytes += "\r\n";
    // Every row ends with CR LF, so the next call finds a line break at the end.
    bytes += TextCodec::encode(values.join(QLatin1Char(','))) + "\r\n";

    return FileSave::Save(path, bytes, error);
}

} // namespace SettingRecordFile
