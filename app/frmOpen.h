#pragma once

#include "app/RunningCopy.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QFrame;
class QLabel;
class TickSource;
class UserPrompts;
class frmMain;

// The splash window, the program's start: refuses a second running copy, fixes the work folder and
// the command-line switches, shows the product card for five ticks of its timer, then starts the
// main window and closes. What the main window's load says of a long step (its LoadNotice) shows on
// the card meanwhile, the window not being up yet.
class frmOpen : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int TicksBeforeMain = 5;

    // The splash and the main window it starts ask through `prompts`; without, each shows its own on
    // the screen.
    explicit frmOpen(UserPrompts *prompts = nullptr, QWidget *parent = nullptr);
    ~frmOpen() override;

    // The load: false when another copy runs (message 99 shown); the program then ends at once.
    bool FormLoad(RunningCopy &copy, const QString &commandLine,
                  const QString &markPath = RunningCopy::DefaultMarkPath());
    // The activation: waits for the ticks, loads and shows the main window, closes the splash. Null
    // when the main window's start-up ended the program.
    std::unique_ptr<frmMain> FormActivate();

    void LayoutSplash();
    int SplashTicks() const { return m_ticks; }
    // The splash counts the ticks of `source` in place of its 500 ms timer (tests drive the ticks); the
    // window does not own it.
    void setTickSource(TickSource *source);

    QFrame *fraOpen = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblTM = nullptr;
    std::array<QLabel *, 2> lblBorder{};
    QLabel *imgKelvaro = nullptr;
    QLabel *lblPCs = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblFooter = nullptr;
    QLabel *lblNotice = nullptr; // hidden while empty

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    double TwipsX() const;
    double TwipsY() const;
    void Place(QWidget *w, double left, double top, double width, double height);
    double WidthOf(QLabel *label) const;
    double HeightOf(QLabel *label) const;
    void ShowNotice(const QString &text);

    UserPrompts &Prompts();

    UserPrompts *m_prompts = nullptr;
    std::unique_ptr<UserPrompts> m_ownPrompts;
    std::unique_ptr<TickSource> m_ownTimer;
    TickSource *m_tmrTimer = nullptr;
    int m_ticks = 0;
};
