#pragma once

#include <QAbstractButton>

// A toolbar button: its label padded 14 by 8 inside a rounded frame with a faint border, an accent
// fill while pressed, the whole at half opacity when disabled. The padded margin is clickable.
class ToolbarActionButton final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolbarActionButton)

public:
    explicit ToolbarActionButton(const QString &text, QWidget *parent = nullptr);

    // Whether the pressed fill is drawn now: only while pressed and enabled.
    bool showsPressedFill() const { return isDown() && isEnabled(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
