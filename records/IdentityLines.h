#pragma once

#include <QString>
#include <array>

// The identity lines (serial number, station ID, user ID) of the instruments a collection has already
// announced with its new-data notice: 100 slots filled from the first, emptied only all at once.
class IdentityLines
{
  public:
    static constexpr int SlotCount = 100;

    // Serial number in 12 characters, station ID in 10, user ID in 10, each padded with blanks or cut.
    static QString FormatIdentityLine(const QString &serialNo, const QString &stationID,
                                      const QString &userID);

    // True when a filled slot equals the line, both trimmed (letter case counts). A list whose first
    // slot is empty holds nothing.
    bool HasMessageLine(const QString &line) const;
    // Stores the line in the first empty slot; dropped when every slot is filled.
    void AddMessageLine(const QString &line);
    void Clear();
    QString Slot(int index) const { return index >= 0 && index < SlotCount ? m_slots[index] : QString(); }

    // The new-data notice is off unless the collection turns it on (nothing in the program does).
    bool NoticeOn() const { return m_noticeOn; }
    void setNoticeOn(bool on) { m_noticeOn = on; }
    // The notice "New Data! ..." for the kind when the line is new and the notice is on (the line is
    // then remembered); "" otherwise.
    QString NewDataNotice(const QString &line, const QString &kindText);

  private:
    std::array<QString, SlotCount> m_slots;
    bool m_noticeOn = false;
};
