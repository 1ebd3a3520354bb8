/*
 * Carries bytes between the program's pseudo-terminal and the instrument's terminal on a thread of
 * its own, holding each byte back until a line of the set rate would have sent it. start opens
 * both ends and launches run, which loops: ppoll both ends, let each Direction take what arrived
 * and stamp it with a due time, then deliver every packet whose last byte is due. Each Direction
 * queues its bytes with their due times and counts what it hands on; bytes coming back the other
 * way close that end's turnaround. The thread must be stopped and joined before the descriptors
 * are closed, which the destructor does in that order.
 */
#include "testsupport/bench/LineRateRelay.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
// How long before a packet is due the loop stops sleeping and polls with a zero timeout instead,
// so a late wakeup does not delay the packet.
constexpr qint64 SpinNanoseconds = 300'000;

// One way along the line: bytes read from `from`, each with the moment its last bit is through.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<std::pair<Clock::time_point, char>> onLine;
    // Due time of the last byte queued; a byte read while the wire is still busy queues behind it
    // rather than starting at now.
    Clock::time_point wireFree{};
    std::atomic<qint64> *delivered = nullptr;
    // When this way last went quiet, and where the time until the far end answers is summed.
    Clock::time_point lastHandedOn{};
    std::atomic<qint64> *turnaround = nullptr;

    // Drains every byte now readable, stamping each one perByte after the one before; the
    // descriptor is non-blocking, so read stops the loop once nothing is left. At 9600 baud and 10
    // bits, three bytes read on an idle wire at t are due at t+1.04, t+2.08 and t+3.13 ms.
    void take(Clock::time_point now, std::chrono::nanoseconds perByte)
    {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0)
                return;
            Clock::time_point at = std::max(now, wireFree);
            for (ssize_t i = 0; i < n; ++i) {
                at += perByte;
                onLine.emplace_back(at, buffer[i]);
            }
            wireFree = at;
        }
    }

    // Due time of the first packet to go: the last of the first `packet` bytes, or of all queued
    // bytes when fewer are queued; callers only ask when onLine is not empty.
    Clock::time_point nextDue(size_t packet) const
    {
        return onLine[std::min(packet, onLine.size()) - 1].first;
    }

    // Hands on every packet whose last byte is through.
    void deliver(Clock::time_point now, size_t packet)
    {
        while (!onLine.empty()) {
            // A short packet is not held for more bytes: with 3 bytes queued and packet 64, all 3
            // go once the third is due.
            const size_t n = std::min(packet, onLine.size());
            if (onLine[n - 1].first > now)
                return;
            // Fits a whole packet because the constructor bounds the packet to 256.
            char bytes[256];
            for (size_t i = 0; i < n; ++i)
                bytes[i] = onLine[i].second;
            size_t written = 0;
            // Retries on EAGAIN or EINTR until the packet is written; on any other error the loop
            // gives up, and the packet is still erased and counted as delivered.
            while (written < n) {
                const ssize_t w = ::write(to, bytes + written, n - written);
                if (w > 0)
                    written += size_t(w);
                else if (errno != EAGAIN && errno != EINTR)
                    break;
            }
            onLine.erase(onLine.begin(), onLine.begin() + long(n));
            *delivered += qint64(n);
            // The moment this way empties starts the far end's turnaround, which the answered step
            // in run closes.
            if (onLine.empty())
                lastHandedOn = Clock::now();
        }
    }
};

void makeRaw(int fd)
{
    termios raw{};
    if (::tcgetattr(fd, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
    }
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

// Seconds per byte is bitsPerByte / baud, for example 10 / 9600, about 1.04 ms; the packet is held
// to 1..256 so it fits deliver's buffer.
LineRateRelay::LineRateRelay(int baud, int bitsPerByte, int packet)
    : m_secondsPerByte(double(bitsPerByte) / double(baud)), m_packet(qBound(1, packet, 256))
{
}

LineRateRelay::~LineRateRelay()
{
    // The thread is joined before the descriptors it polls are closed.
    stop();
    if (m_programSide >= 0)
        ::close(m_programSide);
    if (m_instrumentSide >= 0)
        ::close(m_instrumentSide);
}

bool LineRateRelay::start(const QString &instrumentTerminalPath)
{
    // A new pseudo-terminal pair: the controlling side stays with the relay, and the terminal
    // side's name becomes terminalPath for the program.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    char name[256] = {};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        m_error = systemError();
        if (master >= 0)
            ::close(master);
        return false;
    }
    // Held open for the relay's life, so the pair stays up while the program's port is closed.
    const int keeper = ::open(name, O_RDWR | O_NOCTTY);
    const int instrument = ::open(instrumentTerminalPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (keeper < 0 || instrument < 0) {
        m_error = systemError();
        for (int fd : {master, keeper, instrument})
            if (fd >= 0)
                ::close(fd);
        return false;
    }
    makeRaw(keeper);
    makeRaw(instrument);
    // Non-blocking, so take's read loop ends when a descriptor is drained instead of waiting for
    // more.
    for (int fd : {master, instrument})
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_programSide = master;
    m_instrumentSide = instrument;
    m_terminalPath = QString::fromLocal8Bit(name);
    m_stop = false;
    // The thread owns keeper and closes it once run returns.
    m_thread = std::thread([this, keeper] {
        run();
        ::close(keeper);
    });
    return true;
}

void LineRateRelay::stop()
{
    // run checks the flag on every pass, and each pass sleeps at most about 20 ms, so join waits
    // no longer than that.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void LineRateRelay::run()
{
    // Rounded to the nearest nanosecond: 10 / 9600 s gives 1041667 ns.
    const auto perByte = std::chrono::nanoseconds(qint64(m_secondsPerByte * 1e9 + 0.5));
    Direction toInstrument{
        m_programSide, m_instrumentSide, {}, {}, &m_toInstrument, {}, &m_instrumentTurnaroundNs};
    Direction toProgram{m_instrumentSide, m_programSide, {}, {}, &m_toProgram, {}, &m_programTurnaroundNs};
    // The first byte back from the far end ends that end's turnaround.
    const auto answered = [](Direction &handedOn, const Direction &back, Clock::time_point now) {
        // Counts only when nothing is still on the line in either direction, so a reply that
        // crosses bytes in flight adds no turnaround. lastHandedOn is cleared in every case, so
        // one handing-on is counted at most once.
        if (handedOn.lastHandedOn != Clock::time_point{} && handedOn.onLine.empty() && back.onLine.empty())
            *handedOn.turnaround +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(now - handedOn.lastHandedOn).count();
        handedOn.lastHandedOn = {};
    };
    // Sleeps until shortly before the next packet is due or bytes arrive.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (!m_stop) {
        // At most 20 ms between checks of m_stop, or less when a packet falls due sooner.
        Clock::time_point wake = Clock::now() + std::chrono::milliseconds(20);
        for (const Direction *d : {&toInstrument, &toProgram})
            if (!d->onLine.empty())
                wake = std::min(wake, d->nextDue(size_t(m_packet)));
        // A sleep wakes a little late: it ends early and the last stretch is spun out.
        const qint64 wait =
            std::chrono::duration_cast<std::chrono::nanoseconds>(wake - Clock::now()).count() -
            SpinNanoseconds;
        // A negative wait, inside the last 300 µs, becomes a zero timeout, so the loop spins on
        // polling until the packet is due.
        const timespec timeout{time_t(qMax<qint64>(wait, 0) / 1000000000),
                               long(qMax<qint64>(wait, 0) % 1000000000)};
        pollfd fds[2] = {{m_programSide, POLLIN, 0}, {m_instrumentSide, POLLIN, 0}};
        ::ppoll(fds, 2, &timeout, nullptr);
        const Clock::time_point now = Clock::now();
        // Bytes from the program are its answer, so the program's turnaround ends before they are
        // queued toward the instrument.
        if (fds[0].revents & POLLIN) {
            answered(toProgram, toInstrument, now);
            toInstrument.take(now, perByte);
        }
        if (fds[1].revents & POLLIN) {
            answered(toInstrument, toProgram, now);
            toProgram.take(now, perByte);
        }
        toInstrument.deliver(now, size_t(m_packet));
        toProgram.deliver(now, size_t(m_packet));
    }
}
