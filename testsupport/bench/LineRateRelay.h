#pragma once

#include <QString>
#include <atomic>
#include <thread>

// A serial line of a given rate between two pseudo-terminals. The program opens terminalPath() as its
// port; the relay also opens the terminal side of the instrument's pseudo-terminal and carries the
// bytes both ways no faster than the line would: each byte takes bitsPerByte / baud seconds, and the
// bytes reach the other end in packets of up to `packet` bytes, each when its last byte is through
// (as a USB serial adapter hands them on). It runs on a thread of its own and spins while bytes are
// on the line, so its own timing adds next to nothing.
class LineRateRelay
{
  public:
    LineRateRelay(int baud, int bitsPerByte, int packet = 64);
    ~LineRateRelay();
    LineRateRelay(const LineRateRelay &) = delete;
    LineRateRelay &operator=(const LineRateRelay &) = delete;

    // Creates the program's pseudo-terminal and starts carrying bytes to and from the instrument's
    // terminal path. False, with errorString(), when the system refuses.
    bool start(const QString &instrumentTerminalPath);
    void stop();
    QString terminalPath() const { return m_terminalPath; }
    QString errorString() const { return m_error; }

    double secondsPerByte() const { return m_secondsPerByte; }
    qint64 bytesToInstrument() const { return m_toInstrument.load(); }
    qint64 bytesToProgram() const { return m_toProgram.load(); }
    // Time the far end took to answer, summed over every exchange: from the last byte handed to it
    // to the first byte back. The program's share is its own processing per exchange.
    double programTurnaroundSeconds() const { return m_programTurnaroundNs.load() / 1e9; }
    double instrumentTurnaroundSeconds() const { return m_instrumentTurnaroundNs.load() / 1e9; }
    void resetTurnarounds()
    {
        m_programTurnaroundNs = 0;
        m_instrumentTurnaroundNs = 0;
    }

  private:
    void run();

    double m_secondsPerByte;
    int m_packet;
    int m_programSide = -1;    // controlling side of the program's pseudo-terminal
    int m_instrumentSide = -1; // terminal side of the instrument's pseudo-terminal
    QString m_terminalPath;
    QString m_error;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_toInstrument{0};
    std::atomic<qint64> m_toProgram{0};
    std::atomic<qint64> m_programTurnaroundNs{0};
    std::atomic<qint64> m_instrumentTurnaroundNs{0};
};
