#pragma once

#include "core/DateValue.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <map>

// Writes samples into a trend data file through a cache of whole pages of records, so a decode costs
// one file write per run of changed records rather than a seek and a write per field. The file ends
// exactly as if every value had been written at its place at once: bytes not written keep what the
// file held, a gap past the old end is zero-filled, and the file grows only up to the last byte
// written (a last record may end inside its value slots).
class TrendFileWriter
{
  public:
    // The file must be open for reading and writing.
    explicit TrendFileWriter(QFileDevice &file);
    ~TrendFileWriter(); // flushes; a failure then is lost, so callers flush first
    TrendFileWriter(const TrendFileWriter &) = delete;
    TrendFileWriter &operator=(const TrendFileWriter &) = delete;

    // The time of record `record` (from 1) and the value (0 stored as -100) into gas slot 1-5. False
    // when the record or slot is out of range or the file cannot be read or written.
    bool Put(qint32 record, qint16 slot, float value, const DateValue &time);
    // Writes every changed page; false (Why() says why) when a write fails.
    bool Flush();
    // Whether any read or write has failed so far.
    bool Failed() const { return !m_why.isEmpty(); }
    QString Why() const { return m_why; }

  private:
    struct Page {
        QByteArray bytes;
        bool dirty = false;
    };
    static constexpr qint64 RecordsPerPage = 2048;
    static constexpr size_t PagesHeld = 16;

    Page *PageAt(qint64 index);
    void Store(qint64 offset, const char *bytes, int length);
    bool Fail(const QString &why);

    QFileDevice &m_file;
    std::map<qint64, Page> m_pages;
    qint64 m_end;    // the length the file has once everything is flushed
    qint64 m_onDisk; // the length the file has now
    QString m_why;
};
