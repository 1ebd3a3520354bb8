/*
 * Gives the log readers read-only access to a memory image taken either from a file path or from
 * bytes held in memory. ImageSource records which of the two it is. ImageFile::Open points one
 * QIODevice pointer at a QBuffer over the held bytes or at a QFile for the path, and Read seeks
 * through that device. Read pads past the end with zeros, reports how many bytes were real, and
 * sets Failed on a device error.
 */
#include "records/ImageFile.h"

#include <QFileInfo>

ImageSource ImageSource::File(const QString &path)
{
    ImageSource source;
    source.m_path = path;
    return source;
}

ImageSource ImageSource::Held(const QByteArray &image)
{
    ImageSource source;
    source.m_held = image;
    return source;
}

QString ImageSource::Name() const
{
    return IsHeld() ? QStringLiteral("the image read") : m_path;
}

bool ImageFile::Open(const ImageSource &source)
{
    m_failed = false;
    m_size = 0;
    // Held bytes always open, with no path check.
    if (source.IsHeld()) {
        m_held.setData(source.HeldImage());
        m_device = &m_held;
        m_held.open(QIODevice::ReadOnly);
        m_size = m_held.size();
        m_error.clear();
        return true;
    }
    const QString path = source.Path();
    m_device = &m_file;
    // The path must name an existing file. Nothing is created when it does not.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_error = QStringLiteral("image file %1 not found").arg(path);
        return false;
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    m_size = m_file.size();
    m_error.clear();
    return true;
}

QByteArray ImageFile::Read(qint64 offset, int count, int *present)
{
    // The array starts zero-filled, so bytes past the image read as 0. For example, offset Size -
    // 2 with count 4 gives present 2 and two trailing zeros.
    QByteArray bytes(count, '\0');
    int got = 0;
    // An offset at or past the end reads nothing and reports present as 0.
    if (offset < m_size) {
        if (!m_device->seek(offset)) {
            m_failed = true;
            m_error = m_device->errorString();
            // A seek or read failure returns an empty array, and Failed stays set until the next
            // Open.
            return {};
        }
        const qint64 n = m_device->read(bytes.data(), count);
        if (n < 0) {
            m_failed = true;
            m_error = m_device->errorString();
            return {};
        }
        got = static_cast<int>(n);
    }
    if (present)
        *present = got;
    return bytes;
}
