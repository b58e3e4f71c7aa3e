#pragma once

#include <QWidget>

// The product's monogram: "VD" in a rounded outline, both in ink and with no fill, so it shows
// the background it stands on (dark on a light appearance, off-white on a dark one).
class VelloxDevozLogo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelloxDevozLogo)

public:
    // `size` is the mark's width and height.
    explicit VelloxDevozLogo(qreal size, QWidget *parent = nullptr);

    static qreal borderWidth(qreal size) { return size < 36 ? 1.0 : 1.5; }
    static qreal cornerRadius(qreal size) { return size * 0.18; }
    static qreal letterSize(qreal size) { return size * 0.42; }
    static qreal tracking(qreal size) { return size * 0.04; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
};
