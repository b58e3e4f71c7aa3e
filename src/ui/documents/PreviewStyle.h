#pragma once

#include "ui/design/DesignTokens.h"

#include <QLabel>
#include <QString>

class QEvent;
class QPushButton;

// A label of plain text in a colour token (at an opacity), drawn again in the new colour when the
// palette changes.
class TintedLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TintedLabel)

public:
    TintedLabel(const QString &text, TypeToken type, ColorToken color, QWidget *parent = nullptr, double opacity = 1.0,
                QFont::Weight weight = QFont::Normal);

    void setColor(ColorToken color, double opacity = 1.0);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    ColorToken m_color;
    double m_opacity;
};

// A box on a rounded rectangle filled with a colour token (at an opacity).
class RoundedBox final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoundedBox)

public:
    RoundedBox(ColorToken fill, double opacity, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorToken m_fill;
    double m_opacity;
};

namespace PreviewStyle {
// The colour of `token` for `widget`'s palette.
QColor color(const QWidget *widget, ColorToken token, double opacity = 1.0);
// A push button of `text` led by `symbol` in the button's text colour.
QPushButton *symbolButton(const QString &text, const QString &symbol, QWidget *parent);

// Takes a widget off the screen now and deletes it once control is back in the event loop (it may
// be the sender of the signal being handled); sets the pointer to null.
template <typename W>
void discard(W *&widget)
{
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    widget = nullptr;
}
} // namespace PreviewStyle
