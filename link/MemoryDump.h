#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Which blocks of the logger memory a download reads. The link does the requesting and waiting; the
// rules here decide, from blocks already in the image, where the used records lie.
namespace MemoryDump
{

constexpr qint32 BlockSize = 512;
constexpr qint16 BlockCount = 1024;
constexpr qint32 ImageSize = BlockSize * BlockCount; // 524,288 bytes

// Used-record test of one block: bit 1 (2) a record with any byte other than FF was seen, bit 0 (1)
// an all-FF record was seen. With stopAtEmpty the scan ends at the first empty record. A record size
// of 0 or less, or above the block, counts the whole block as one record.
qint16 RecordUsage(const QByteArray &block, qint16 recsize, bool stopAtEmpty);

// One block request and its wait, as the link performs it.
class BlockReader
{
  public:
    virtual ~BlockReader() = default;
    // False when the range must end here (the link failed or the read was cancelled).
    virtual bool readBlock(qint16 block) = 0;
    virtual qint16 inRecord(qint32 address, qint16 recsize, bool stopAtEmpty) = 0;
};

// Reads sb to eb (always at least sb). With recsize > 0 the range also ends after the third block in
// a row that holds an empty record.
void ReadBlockRange(BlockReader &reader, qint16 sb, qint16 eb, qint16 recsize);

// The range reads of the used-areas download, as the link performs them.
class RangeReader
{
  public:
    virtual ~RangeReader() = default;
    virtual bool readRange(qint16 sb, qint16 eb, qint16 recsize) = 0; // true: every block arrived
    virtual qint16 inRecord(qint32 address, qint16 recsize, bool stopAtEmpty) = 0;
    virtual bool cancelled() const = 0;
    virtual void areaFinished() = 0; // between areas, when the download goes on
};

struct UsedAreasOutcome {
    bool endedEarly = false;  // a probe failed or the read was cancelled
    bool rangeFailed = false; // some range other than a probe failed; the download went on
};

// Power events, alarm trends, snap shots, interval trends, alarm events, trouble events, calibration
// history, each by its rule: halves, slots or ring.
UsedAreasOutcome ReadUsedAreas(RangeReader &reader);

// The blocks the used-areas download asks of a memory that holds `image`, each once, in the order first
// asked: a read whose blocks were chosen from other bytes (a block in another's place) asked others.
QList<qint16> UsedAreaBlocks(const QByteArray &image);

} // namespace MemoryDump
