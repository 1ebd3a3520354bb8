#pragma once

#include "core/InPlaceFile.h"
#include "link/PortControl.h"

#include <utility>

// The infrared port control. Linux has no IrDA stack, so the control reports itself unavailable
// unless a transport is given to it together with availability (tests do so with an in-memory
// line). Events: 2 data (text; or, while a binary length is expected, one whole block), 1020 the
// peer is connected, 1021 socket error (ErrorNumber says which); any other code is an error.
class QvIrDA11 : public PortControl
{
    Q_OBJECT
  public:
    static constexpr int EventConnected = 1020;
    static constexpr int EventSocketError = 1021;

    explicit QvIrDA11(QObject *parent = nullptr);

    // Takes ownership of the transport and says whether infrared may be used over it.
    void setTransport(PortTransport *transport, bool available);

    bool Available() const { return m_available; }
    // Set at start to the negation of Available(): an unavailable control stays passive.
    bool Suspended() const { return m_suspended; }
    void setSuspended(bool value) { m_suspended = value; }
    qint16 ErrorNumber() const { return m_errorNumber; }

    // Called periodically by the link; counts the calls.
    void KeepAlive() { ++m_keepAliveCalls; }
    int keepAliveCalls() const { return m_keepAliveCalls; }

    QString ImagePath() const { return m_imagePath; }
    void setImagePath(const QString &path) { m_imagePath = path; }
    // The image file the blocks go into, lent by the link (which closes it when a download ends).
    void setImageFile(FileSave::InPlaceFile *image) { m_image = image; }
    // Writes the block received last at the byte offset of the image file, into the file CreateImage
    // made; false when there is no whole block or the write failed (the reason is the image file's).
    bool StoreBlock(qint32 offset);
    // The block received last, taken instead of stored (empty when there is none).
    QByteArray TakeLastBlock() { return std::exchange(m_lastBlock, {}); }
    // The block received last, left to be stored or taken.
    const QByteArray &LastBlock() const { return m_lastBlock; }
    // Creates the image file of the given size at the image path, every byte FFh, and keeps it open
    // for the blocks; false with the reason in *why when given.
    bool CreateImage(qint32 size, QString *why = nullptr);
    // Bytes of binary data expected after the next request (0 while text is expected).
    qint32 BinaryLength() const { return m_binaryLength; }
    void setBinaryLength(qint32 length) { m_binaryLength = length; }

    bool setPortOpen(bool open) override;
    // The received text, emptied by the read.
    QByteArray Input() override;

  protected:
    void onTransportData() override;
    void onModemLinesChanged() override;
    void onLineError(int code) override;
    void onOpened() override;

  private:
    void reportConnectedWhenPeerPresent();

    bool m_available = false;
    bool m_suspended = true;
    bool m_peerReported = false;
    qint16 m_errorNumber = 0;
    int m_keepAliveCalls = 0;
    QString m_imagePath;
    FileSave::InPlaceFile *m_image = nullptr;
    qint32 m_binaryLength = 0;
    QByteArray m_text;
    QByteArray m_block;
    QByteArray m_lastBlock;
};
