#pragma once

#include <QColor>
#include <QWidget>

// A small status marker: a filled dot, or the given symbol when colour must not carry meaning
// alone. Hidden from assistive technology; the caller puts the meaning into a text beside it.
class StatusDot final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusDot)
    Q_PROPERTY(bool differentiateWithoutColor READ differentiateWithoutColor WRITE setDifferentiateWithoutColor)

public:
    StatusDot(const QColor &color, const QString &symbol, int size, QWidget *parent = nullptr);

    bool differentiateWithoutColor() const { return m_differentiateWithoutColor; }
    // Follows the desktop's accessibility setting where there is one; the owner forwards changes.
    void setDifferentiateWithoutColor(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_symbol;
    int m_size;
    bool m_differentiateWithoutColor = false;
};
