/*
 * The Data page's host with every answer and every record in a public field. A test sets dirty,
 * toolButtons, answers, savePath, lastExport and saveSucceeds first, drives the page, then reads
 * boxes, layOuts, proposedPath, writing, lastExport, opened and saves. No override touches a
 * window, so each call shows only in these fields.
 */
#pragma once
// The main window's side of the Data page as a test plays it: boxes answered from a script and
// recorded, dialogs answered, tool buttons and hand-overs recorded.

#include "navigator/DataPageHost.h"

#include <QList>

#include <deque>

class FakeHost : public DataPageHost
{
  public:
    bool dirty = true;
    QVector<bool> toolButtons{true, false, true, true, true, true};
    bool toolButtonsDisabled = false;
    int layOuts = 0;
    QList<Box> boxes;
    // ShowBox hands these out front first. Once they are used up, each box gets Ok when it offers
    // Ok, and No otherwise.
    std::deque<QMessageBox::StandardButton> answers;
    QString savePath;
    QString proposedPath;
    // BeginFileWriting raises this and EndFileWriting lowers it, so zero after a run means every
    // begin had its end.
    int writing = 0;
    QString lastExport;
    QList<QPair<qint32, qint32>> opened;
    int saves = 0;
    bool saveSucceeds = true;

    bool TreeDirty() const override { return dirty; }
    void setTreeDirty(bool d) override { dirty = d; }
    QVector<bool> DisableToolButtons() override
    {
        toolButtonsDisabled = true;
        return toolButtons;
    }
    void RestoreToolButtons(const QVector<bool> &states) override
    {
        toolButtonsDisabled = false;
        toolButtons = states;
    }
    void LayOut() override { ++layOuts; }
    QMessageBox::StandardButton ShowBox(const Box &box) override
    {
        boxes << box;
        if (answers.empty())
            return box.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No;
        const QMessageBox::StandardButton a = answers.front();
        answers.pop_front();
        return a;
    }
    QString SaveFileName(const QString &proposed, const QString &) override
    {
        proposedPath = proposed;
        return savePath;
    }
    void BeginFileWriting() override { ++writing; }
    void EndFileWriting() override { --writing; }
    QString LastExportPath() const override { return lastExport; }
    void setLastExportPath(const QString &path) override { lastExport = path; }
    void OpenLogDetail(qint32 dataType, qint32 seqNo) override { opened << qMakePair(dataType, seqNo); }
    void ShowStoredInstrument(qint32) override {}
    bool SaveSettings(QString *error) override
    {
        ++saves;
        // The reason is written only when the caller gives somewhere to put it. With a null error
        // a failing save still returns false.
        if (!saveSucceeds && error)
            *error = QStringLiteral("disk full");
        return saveSucceeds;
    }
};
