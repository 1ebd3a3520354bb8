#include "records/ImageFile.h"

#include <QFileInfo>

bool ImageFile::Open(const QString &path)
{
    m_failed = false;
    m_size = 0;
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
    QByteArray bytes(count, '\0');
    int got = 0;
    if (offset < m_size) {
        if (!m_file.seek(offset)) {
            m_failed = true;
            m_error = m_file.errorString();
            return {};
        }
        const qint64 n = m_file.read(bytes.data(), count);
        if (n < 0) {
            m_failed = true;
            m_error = m_file.errorString();
            return {};
        }
        got = static_cast<int>(n);
    }
    if (present)
        *present = got;
    return bytes;
}
