#pragma once

#include <QByteArray>
#include <QDir>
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
// A folder of that name in the scratch folder, emptied of what the last input left.
QDir FreshScratchFolder(const QString &name);
// The input as bytes.
inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The input, taken from the front; zeros once it runs out.
class InputBytes
{
  public:
    explicit InputBytes(const QByteArray &bytes) : m_bytes(bytes) {}
    quint8 Byte() { return m_at < m_bytes.size() ? quint8(m_bytes[m_at++]) : 0; }
    bool AtEnd() const { return m_at >= m_bytes.size(); }
    // A count below `most`, then that many bytes (fewer where the input ends).
    QByteArray Piece(int most)
    {
        const int length = Byte() % most;
        const QByteArray piece = m_bytes.mid(m_at, length);
        m_at += piece.size();
        return piece;
    }
    QByteArray Rest() const { return m_bytes.mid(m_at); }

  private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};
} // namespace FuzzSupport
