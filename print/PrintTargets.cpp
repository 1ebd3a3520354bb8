#include "print/PrintTargets.h"

#include "graph/PrintSurface.h"

namespace PrintTargets
{
std::unique_ptr<PrintSurface> Open(int, QString *failure)
{
    *failure = QStringLiteral("not yet");
    return nullptr;
}
std::unique_ptr<PrintSurface> OpenPdfFile(const QString &, QString *failure)
{
    *failure = QStringLiteral("not yet");
    return nullptr;
}
} // namespace PrintTargets
