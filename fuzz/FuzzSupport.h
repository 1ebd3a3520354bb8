#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application object, a scratch folder of its own with the trend
// data folder in it, and a serial log that is never written (the work folder points at a folder that
// does not exist), so a long run fills no disk.
namespace FuzzSupport
{
// Called once from LLVMFuzzerInitialize; `widgets` makes the application one that can hold widgets
// (the viewers build their tables into grids).
void Initialize(int *argc, char ***argv, bool widgets = false);
// A file path inside the scratch folder.
QString ScratchPath(const QString &name);
// The input as bytes.
inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}
} // namespace FuzzSupport
