#include "ui/design/StyledLabels.h"

#include "ui/design/TextStyles.h"

#include <QColor>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QSizePolicy>

QLabel *styledLabel(const QString &text, TypeToken type, QWidget *parent, QFont::Weight weight,
                    std::optional<ColorToken> colour)
{
    auto *shown = new QLabel(text, parent);
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setFont(DesignTokens::font(type, shown->font(), weight));
    if (colour)
        TextStyles::followForeground(shown, *colour);
    return shown;
}

namespace {

// The caption badge: its fill and words read from the tokens each time it is painted, so that they are
// those of the scheme it shows in, also after a change of scheme that no palette event brings it.
class CaptionBadge final : public QLabel
{
public:
    CaptionBadge(const QString &text, ColorToken colour, QWidget *parent) : QLabel(text, parent), m_colour(colour)
    {
        setTextFormat(Qt::PlainText);
        setFont(DesignTokens::font(TypeToken::caption, font()));
        setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space050));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setWords();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        setWords();
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(DesignTokens::withOpacity(DesignTokens::color(m_colour), kFill));
            const qreal radius = DesignTokens::radius(RadiusToken::extraSmall);
            painter.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        QLabel::paintEvent(event);
    }

private:
    static constexpr double kFill = 0.2;

    // The words in the colour, deepened (or lightened) until they read on its fill.
    void setWords()
    {
        const QColor words = DesignTokens::readableText(DesignTokens::color(m_colour), QGuiApplication::palette());
        if (palette().color(QPalette::WindowText) == words)
            return;
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, words);
        setPalette(colours);
    }

    ColorToken m_colour;
};

} // namespace

QLabel *captionBadge(const QString &text, ColorToken colour, QWidget *parent)
{
    return new CaptionBadge(text, colour, parent);
}
