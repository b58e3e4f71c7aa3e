#pragma once

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QWidget>

class QPainter;

// A plain container drawn as a rounded rectangle: a fill and an optional one-pixel outline, both
// taken from colour tokens at an opacity so that they follow the light and dark palettes. The
// badges, value displays and section cards of the matter form are drawn with it, and the two shared
// card styles are looks of it.
class RoundedPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoundedPanel)

public:
    struct Look
    {
        ColorToken fill = ColorToken::primary;
        double fillOpacity = 0;
        ColorToken outline = ColorToken::primary;
        double outlineOpacity = 0; // no outline at 0
        RadiusToken radius = RadiusToken::small;
        bool operator==(const Look &) const = default;

        // The card on the regular material: the control background, radius 10, outlined in the
        // primary colour at 6 %.
        static Look materialCard();
        // The shared card of the matter overview: the control background, radius 6, outlined in the
        // separator colour (the primary colour at 12 %).
        static Look controlBackgroundCard();
    };

    // Draws `look` over `bounds` in `palette`'s appearance (for delegates that draw a card in parts).
    static void paint(QPainter &painter, const QRectF &bounds, const Look &look, const QPalette &palette);

    explicit RoundedPanel(const Look &look, QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
};
