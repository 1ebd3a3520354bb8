#pragma once
// Per log kind, what its printed report is made of: the report body and the data count its printed
// summary shows. One row per kind of the kind table (core/LogKindRegistry), beside the kind's views
// (logview/LogKindViews).

#include <QtGlobal>

class PrintSurface;
class clsLogRecord;
class frmPrint;

namespace PrintKinds
{
struct Row {
    qint32 type;
    // Everything below the page header.
    bool (frmPrint::*body)(PrintSurface &surface);
    // The data rows the printed summary counts; nullptr for a kind whose summary shows no count.
    qint64 (*dataCount)(const clsLogRecord &record);
};

// The row of a stored type; nullptr for anything else.
const Row *Find(qint32 type);
} // namespace PrintKinds
