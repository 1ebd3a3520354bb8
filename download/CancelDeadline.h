#pragma once

#include <QMetaObject>

#include <functional>

class uclTnif;

// A cancel ends every wait of the link within a second. The link forgets a cancel when its next operation
// starts (the serial number asked after a cancelled memory read), and a reply it waits for on a silent
// line ends only by its time-out and resends (Timeout x (Retry + 1) seconds). So while one of these
// lives, once `cancelled` answers true the link is given GraceTicks ticks of its protocol timer more (a
// healthy instrument answers within them, after the line's quiet wait), then its cancel is set and a
// reply it still waits for is given up.
class CancelDeadline
{
  public:
    static constexpr int GraceTicks = 10;

    CancelDeadline(uclTnif &link, std::function<bool()> cancelled);
    ~CancelDeadline();
    CancelDeadline(const CancelDeadline &) = delete;
    CancelDeadline &operator=(const CancelDeadline &) = delete;

  private:
    void Tick();

    uclTnif &m_link;
    std::function<bool()> m_cancelled;
    int m_ticksSinceCancel = -1; // -1 until the cancel is seen
    QMetaObject::Connection m_tick;
};
