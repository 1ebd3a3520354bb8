/*
 * Turns a Log Browse log into export text through its kind's view row. It either streams groups
 * into a file as they are produced or builds the whole text at once. It also maps the save
 * dialog's file type to separator and unit-column options.
 */
#include "logview/ExportText.h"

#include "core/FileSave.h"
#include "logview/LogKindViews.h"

#include <QIODevice>

namespace ExportText
{
namespace
{
bool Write(QIODevice &file, const QString &text, QString *failure)
{
    // Written in the local 8-bit encoding; a short write counts as a failure, with the device's
    // error text.
    const QByteArray bytes = text.toLocal8Bit();
    if (file.write(bytes) == bytes.size())
        return true;
    *failure = file.errorString();
    return false;
}
} // namespace

TrendExport::Options OptionsOf(int filterIndex)
{
    TrendExport::Options options;
    // Type 4 gives a comma with the unit column; type 2 gives a tab without it.
    options.separator = filterIndex == 2 ? QStringLiteral("\t") : QStringLiteral(",");
    options.unitColumn = filterIndex > 3;
    return options;
}

QString ProposedPath(const QString &lastPath, const QString &workFolder, const QString &ext)
{
    return FileSave::ProposedPath(lastPath, workFolder, QStringLiteral("Sample.") + ext);
}

bool MakeExportText(const LogSources &sources, const TrendExport::Options &options, QIODevice *file,
                    QString *text, QString *failure)
{
    QString ignored;
    // A caller may pass no failure pointer, so the view functions get a local string to write into
    // instead.
    if (!failure)
        failure = &ignored;
    if (text)
        text->clear();
    const LogKindViews::Row *view = sources.view;
    if (view && view->exportGroups) {
        return view->exportGroups(sources, options, [&](const QString &group) {
            // With a file, each group goes straight into it and the text is left empty.
            if (file)
                return Write(*file, group, failure);
            if (text)
                *text += group;
            return true;
        }, failure);
    }
    QString whole;
    // A view with neither export function leaves the text empty, so a file gets a lone line end.
    if (view && view->exportWhole && !view->exportWhole(sources, options, &whole, failure))
        return false;
    if (file)
        return Write(*file, whole + QStringLiteral("\r\n"), failure);
    if (text)
        *text = whole;
    return true;
}
} // namespace ExportText
