#pragma once
// The graph control's picture: shows the cached rendering and draws the cursor line and its readout
// over it, so moving the cursor never renders the plot again.

#include <QWidget>

class uclQlmGraph;

class GraphPicture : public QWidget {
    Q_OBJECT
public:
    explicit GraphPicture(uclQlmGraph* owner);
    bool CursorSolid() const { return m_solid; }
    void setCursorSolid(bool solid);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uclQlmGraph* m_owner;
    bool m_solid = false;
};
