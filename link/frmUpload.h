#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class uclTnif;

// The small modeless window shown while a long sequence runs: a busy bar, one line of progress text
// and, for the sequences that can be stopped, a Cancel button that stops the link's operation.
// It takes its caption, text and Cancel button from its busy state when it is loaded; "loading" happens
// on the first use after Unload(), and Canceled keeps its value after Unload() until the next load.
class frmUpload : public QDialog
{
    Q_OBJECT
  public:
    explicit frmUpload(uclTnif *link, QWidget *parent = nullptr);

    // Loads the window when it is not loaded (it stays hidden until ShowModeless).
    void Load();
    // Hides the window and stops its timer and busy bar.
    void Unload();
    bool IsLoaded() const { return m_loaded; }

    // The job the window shows: 0 none, 1 memory download, 5 All Download, 6 automatic mode, 8 file
    // writing. Whoever starts the job sets it before the window loads and clears it at the end; the
    // window reads it once, at load.
    void setBusyState(int state) { m_busyState = state; }
    int BusyState() const { return m_busyState; }

    // Each of these loads the window first.
    void ShowModeless();
    void setCaption(const QString &text);
    QString caption() const { return windowTitle(); }
    // A text that follows another drawn less than TextIntervalMs before waits for the rest of that time, and
    // a later one takes its place: a read says every block, far more often than anyone reads. labelText()
    // is the last text given, drawn or about to be.
    void setLabelText(const QString &text);
    QString labelText() const;
    static constexpr int TextIntervalMs = 80;
    // The wait between two texts drawn (tests shorten it).
    void setTextInterval(int milliseconds) { m_textInterval = milliseconds; }

    bool Canceled() const { return m_canceled; }
    void setCanceled(bool value) { m_canceled = value; }

    QProgressBar *amnUpload = nullptr;
    QLabel *lblUpload = nullptr;
    QPushButton *cmdUpload = nullptr;
    QTimer *tmrInter = nullptr;

  public slots:
    // Esc presses the Cancel button while it is shown and enabled; the window never closes itself.
    void reject() override;

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private slots:
    void cmdUpload_Click();
    void tmrInter_Timer();
    void showWaitingText();

  private:
    void showText(const QString &text);
    void dropWaitingText();
    void applyCommonFont();
    void applyBusyStateTexts();
    bool fitLabel();
    void sizeAndCentre();
    void layoutControls();
    int twipsX(int twips) const;
    int twipsY(int twips) const;

    QPointer<uclTnif> m_link;
    bool m_loaded = false;
    int m_busyState = 0;
    bool m_canceled = false;
    int m_textInterval = TextIntervalMs;
    QElapsedTimer m_textShown;
    QTimer *m_textWait = nullptr;
    QString m_waitingText;
};
