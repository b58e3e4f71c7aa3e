#pragma once

#include <QSize>
#include <QWidget>

class FlowLayout;

// Widgets side by side in a flow layout, asking for the width of one line of them: where its column has
// room it takes that and they stay side by side; where it has not they wrap, the one under the other.
// (A flow layout alone asks only for the width of its widest item.)
class FlowLine : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowLine)

public:
    // `spacing` between the widgets and between lines.
    FlowLine(int spacing, QWidget *parent);

    FlowLayout *flow() const { return m_flow; }
    QSize sizeHint() const override;

private:
    int m_gap;
    FlowLayout *m_flow;
};
