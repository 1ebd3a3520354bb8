#pragma once
// The export text of the log open on the Log Browse page, of every kind: the trend kinds from
// TrendExport, the others from LogExport.

#include "logview/LogSources.h"
#include "logview/TrendExport.h"

#include <QString>

class QIODevice;

namespace ExportText
{
// The options of a file type chosen in the save dialog (1-based): a tab for type 2, else a comma;
// the unit column for types above 3.
TrendExport::Options OptionsOf(int filterIndex);

// The name the save dialog of a log's export proposes: Sample.<ext> in the work folder at first, then
// the last exported path with its extension made `ext`.
QString ProposedPath(const QString &lastPath, const QString &workFolder, const QString &ext);

// With a file: writes the whole export into it, an interval trend or bar hole as a stream, a text of
// another kind followed by one line end more. Without one: the text (an interval trend or bar hole
// as its groups would be written). A kind without a format gives an empty text. False, with the
// reason, when the log could not be read or the file not written.
bool MakeExportText(const LogSources &sources, const TrendExport::Options &options, QIODevice *file,
                    QString *text, QString *failure);
} // namespace ExportText
