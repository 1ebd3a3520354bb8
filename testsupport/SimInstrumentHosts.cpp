// The two lines a simulated instrument can serve: an in-memory line and a pseudo-terminal.

#include "testsupport/MemoryTransport.h"
#include "testsupport/PtyPort.h"
#include "testsupport/SimInstrument.h"

namespace
{
// Each piece of a reply goes to the in-memory line as its own delivery, so a reply split in two
// reaches the program's port as two arrivals; modem lines and line errors pass straight to the
// line.
class MemoryHost : public SimHost
{
  public:
    explicit MemoryHost(MemoryTransport *line) : m_line(line) {}
    void deliver(const QList<QByteArray> &deliveries) override
    {
        for (const QByteArray &bytes : deliveries)
            m_line->deliver(bytes);
    }
    void setModemLines(bool cts, bool dsr) override { m_line->setModemLines(cts, dsr); }
    void raiseLineError(int code) override { m_line->raiseLineError(code); }

  private:
    MemoryTransport *m_line;
};

// A pseudo-terminal has neither modem lines nor line errors.
class PtyHost : public SimHost
{
  public:
    explicit PtyHost(PtyPort *pty) : m_pty(pty) {}
    // The whole list goes to the pseudo-terminal in one write call, so how the pieces arrive is
    // left to PtyPort.
    void deliver(const QList<QByteArray> &deliveries) override { m_pty->write(deliveries); }
    void setModemLines(bool, bool) override {}
    void raiseLineError(int) override {}

  private:
    PtyPort *m_pty;
};
} // namespace

// Replaces any earlier host, then routes every byte the program transmits on the line into
// receive.
void SimInstrument::attach(MemoryTransport *line)
{
    m_host = std::make_unique<MemoryHost>(line);
    connect(line, &MemoryTransport::transmitted, this, &SimInstrument::receive);
}

void SimInstrument::attach(PtyPort *pty)
{
    m_host = std::make_unique<PtyHost>(pty);
    connect(pty, &PtyPort::received, this, &SimInstrument::receive);
}
