// A trend data file's bytes into the whole-file reader and the single-value reader.
#include "core/modTrendFile.h"
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

// Wraps the input bytes in a read-only in-memory file and passes them to the whole-file trend
// reader. It then asks the single-value reader and the big-endian float reader for positions just
// outside the data at both ends as well as inside it. Every result is discarded.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = FuzzSupport::Bytes(data, size);
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    bool ok = false;
    const QVector<modTrendFile::TrendRecord> records = modTrendFile::ReadTrendFile(file, &ok);
    for (const modTrendFile::TrendRecord &record : records)
        record.time.toGeneralDate();
    // Gives record indexes from -1 to two past the whole records the input holds; 3 records' size
    // plus 5 bytes gives count 5.
    const qint32 count = qint32(size / modTrendFile::RecordSize) + 2;
    for (qint32 n = -1; n <= count; ++n) {
        for (qint16 slot = 0; slot <= modTrendFile::SlotCount + 1; ++slot) {
            float value = 0;
            modTrendFile::GetTrendValue(n, file, slot, value);
        }
    }
    // Offsets step -1, 2, 5, and so on up to the input's size.
    for (qint32 offset = -1; offset <= qint32(size); offset += 3)
        modTrendFile::BigEndianSingle(offset, bytes);
    return 0;
}
