#pragma once

#include <QString>
#include <QVector>

// What the Data page needs of the main window that owns it. The page never sees the main window
// itself; the main window implements this and hands it to the page. Questions to the user go through
// the page's UserPrompts.
class DataPageHost
{
  public:
    virtual ~DataPageHost() = default;

    // The stored logs changed since the tree was built (downloads set it).
    virtual bool TreeDirty() const = 0;
    virtual void setTreeDirty(bool dirty) = 0;

    // The main window's tool buttons, disabled while a regrouping rebuilds the tree; the states they
    // had come back afterwards.
    virtual QVector<bool> DisableToolButtons() = 0;
    virtual void RestoreToolButtons(const QVector<bool> &states) = 0;

    // The main window's layout after the page or its preview changed.
    virtual void LayOut() = 0;

    // "View Data": open the log on the Log Browse page and show that page.
    virtual void OpenLogDetail(qint32 dataType, qint32 seqNo) = 0;
    // The instrument stored with a log on the Instruments page.
    virtual void ShowStoredInstrument(qint32 seqNo) = 0;

    // Writes the settings file (the changed deletion password with it); false with the reason.
    virtual bool SaveSettings(QString *error) = 0;

    // A download sequence runs (the page was opened while the sequence lets the window answer, as when
    // it waits for a store another program holds): the page neither waits for the store itself nor
    // stops the sequence under a box that waits for an answer.
    virtual bool SequenceRunning() const = 0;
};
