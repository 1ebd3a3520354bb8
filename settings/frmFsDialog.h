#pragma once

#include "core/clsInstrument.h"

#include <QDialog>

class Grid;
class QLabel;
class QLineEdit;
class QPushButton;
class UserPrompts;

// The detail settings dialog: the instrument's 128 station names in a grid, edited in place, with
// export to and import from a station list file. It works on its own copy of the caller's record and
// on OK copies back the names that changed (raising their flags); Cancel leaves the record alone.
class frmFsDialog : public QDialog
{
    Q_OBJECT
  public:
    static constexpr int Stations = 128;
    static constexpr int NameLength = 16;
    static inline const QColor Marked{255, 0, 0};
    static inline const QColor Passed{255, 255, 255};

    // Its boxes, file dialogs and beeps go through `prompts`.
    explicit frmFsDialog(UserPrompts &prompts, QWidget *parent = nullptr);

    clsInstrument *Instrument() const { return m_instrument; }
    void setInstrument(clsInstrument *record) { m_instrument = record; }
    const clsInstrument &EditInstrument() const { return m_edit; }

    // The first activation of an opening: the edit copy and the grid are filled from the record.
    void Activate();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdStationExport_Click();
    void cmdStationImport_Click();

    // In-place editing of a name cell: the editor opens over the cell; ending it keeps or drops the
    // typed text and marks the cell by the station name rule.
    void StartEdit(int row);
    void EndEdit(bool keep);
    bool Editing() const;

    QLabel *Label3_1 = nullptr; // heading "Station List"
    Grid *vfgStation = nullptr;
    QLineEdit *txtStationEdit = nullptr; // the name editor
    QPushButton *cmdStationExport = nullptr;
    QPushButton *cmdStationImport = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

  private:
    void FillStationGrid();
    bool StationListValid() const;
    void ReadSettingsGrid();
    void MarkName(int row);
    void RefuseInvalidList();
    bool EditorKey(QKeyEvent *key);
    QStringList GridNames() const;
    // The caller's current station: the last entry whose trimmed name equals the trimmed StationID.
    static int CurrentStation(const clsInstrument &record);

    UserPrompts &m_prompts;
    clsInstrument *m_instrument = nullptr;
    clsInstrument m_edit;
    bool m_activated = false;
    int m_editRow = -1;
    QString m_lastFile; // the file dialog's name within one opening
};
