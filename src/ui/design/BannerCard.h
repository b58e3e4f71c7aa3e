#pragma once

#include "ui/design/BannerSeverity.h"
#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QFrame>

#include <optional>

class QPainter;
class QVBoxLayout;

// The card look of every in-window banner: the content padded by kPadding on every side over a
// rounded rectangle of kCorner radius filled with the tint at 10 % opacity and outlined, inside its
// edge, with a 1-point line of the tint at 25 %. The tint is the severity's colour unless one is
// given. Owners put their content into contentLayout().
class BannerCard : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BannerCard)

public:
    static constexpr SpaceToken kPadding = SpaceToken::space150;
    static constexpr RadiusToken kCorner = RadiusToken::medium;

    explicit BannerCard(BannerSeverity severity, std::optional<QColor> tint = std::nullopt, QWidget *parent = nullptr);
    ~BannerCard() override;

    QColor tint() const { return m_tint; }
    QVBoxLayout *contentLayout() const { return m_content; }

    // `tint` when given, else the colour of `severity` in `palette`'s appearance.
    static QColor tintFor(BannerSeverity severity, const std::optional<QColor> &tint, const QPalette &palette);
    // Draws the card's fill and outline filling `bounds`.
    static void paintCard(QPainter &painter, const QRectF &bounds, const QColor &tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    QVBoxLayout *m_content;
};
