#pragma once
// The export text of the log open on the Log Browse page, of every kind: the trend kinds from
// TrendExport, the others from LogExport.

#include "browse/TrendExport.h"

#include <QString>

class QIODevice;
class clsHistory;
class clsSnapShot;

// What the export of the selected log reads: its kind and key, the database, and the record objects
// the page loaded (nullptr for those the kind does not use).
struct ExportSources {
    int kind = 0;
    qint32 seqNo = 0;
    QString databasePath;
    clsInterval *interval = nullptr; // kinds 1 and 9
    clsAlarm *alarm = nullptr;       // kind 2
    const clsHistory *history = nullptr;
    const clsSnapShot *snapShot = nullptr;
};

namespace ExportText
{
// The options of a file type chosen in the save dialog (1-based): a tab for type 2, else a comma;
// the unit column for types above 3.
TrendExport::Options OptionsOf(int filterIndex);

// With a file: writes the whole export into it, an interval trend or bar hole as a stream, a text of
// another kind followed by one line end more. Without one: the text (an interval trend or bar hole
// as its groups would be written). A kind without a format gives an empty text. False, with the
// reason, when the log could not be read or the file not written.
bool MakeExportText(const ExportSources &sources, const TrendExport::Options &options, QIODevice *file,
                    QString *text, QString *failure);
} // namespace ExportText
