#include "ui/design/TextStyles.h"

#include "ui/design/DesignTokens.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <optional>

namespace {

constexpr auto kFollowerName = "vellox.foregroundRole";

// A colour as a token of the design: which token, at what opacity.
struct ForegroundRole
{
    ColorToken token;
    double opacity = 1.0;
};

// The tokens a colour is matched against, in order: the text colours before the fixed colours they
// can equal (primary text is black in a light palette), the accent's words before the accent they equal
// in a light palette, white before the light control background.
constexpr ColorToken kMatchOrder[] = {
    ColorToken::primary,      ColorToken::secondary,         ColorToken::accentText,      ColorToken::accent,
    ColorToken::systemBlue,   ColorToken::systemGreen,       ColorToken::systemOrange,    ColorToken::systemRed,
    ColorToken::systemPurple, ColorToken::systemYellow,      ColorToken::white,           ColorToken::black,
    ColorToken::ink,          ColorToken::controlBackground, ColorToken::canvasBackground};

// The palette `widget`'s tokens resolve in: its window's, which the application sets to the palette
// of the colour scheme (the application's own while the widget has no window yet).
QPalette schemePalette(const QWidget *widget)
{
    const QWidget *window = widget->window();
    return window != widget ? window->palette() : QGuiApplication::palette();
}

// The token (and opacity) that gives `color` in `palette`; none for a colour of no token.
std::optional<ForegroundRole> roleOf(const QColor &color, const QPalette &palette)
{
    const ColorScheme scheme = DesignTokens::schemeOf(palette);
    for (const ColorToken token : kMatchOrder) {
        if (DesignTokens::color(token, scheme, palette).rgba() == color.rgba())
            return ForegroundRole{token, 1.0};
    }
    for (const ColorToken token : kMatchOrder) {
        const QColor full = DesignTokens::color(token, scheme, palette);
        if (full.rgb() == color.rgb() && full.alpha() > color.alpha())
            return ForegroundRole{token, color.alphaF() / full.alphaF()};
    }
    return std::nullopt;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// Keeps its widget's text in the colour of a token: resolved again in the widget's scheme palette
// after each change of the palette it inherits and, should the scheme have changed without one
// reaching it, when the widget is painted.
class ForegroundFollower final : public QObject
{
public:
    explicit ForegroundFollower(QWidget *widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(QLatin1String(kFollowerName));
        widget->installEventFilter(this);
    }

    static ForegroundFollower *of(QWidget *widget, bool make)
    {
        auto *follower =
            widget->findChild<ForegroundFollower *>(QLatin1String(kFollowerName), Qt::FindDirectChildrenOnly);
        return follower || !make ? follower : new ForegroundFollower(widget);
    }

    void follow(ForegroundRole role)
    {
        m_role = role;
        apply();
    }

    // The widget's colour is a literal from now on.
    void forget() { m_role.reset(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && m_role && !m_applying
            && (event->type() == QEvent::PaletteChange || event->type() == QEvent::Paint))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
    {
        const QPalette palette = schemePalette(m_widget);
        const QColor color = DesignTokens::withOpacity(
            DesignTokens::color(m_role->token, DesignTokens::schemeOf(palette), palette), m_role->opacity);
        if (m_widget->palette().color(QPalette::WindowText) == color
            && m_widget->palette().color(QPalette::ButtonText) == color)
            return;
        m_applying = true;
        setTextColor(m_widget, color);
        m_applying = false;
    }

    QWidget *m_widget;
    std::optional<ForegroundRole> m_role;
    bool m_applying = false;
};

} // namespace

namespace TextStyles {

void makeSecondarySubheadline(QLabel *label)
{
    label->setFont(DesignTokens::font(TypeToken::subheadline, label->font()));
    const QPalette palette = label->palette();
    setForeground(label, DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette), palette));
}

void followForeground(QWidget *widget, ColorToken token, double opacity)
{
    ForegroundFollower::of(widget, true)->follow({token, opacity});
}

// A colour that is a token's (at some opacity) in the widget's colour scheme is kept as that token,
// as followForeground() does, so that the text follows a change of scheme; any other colour stays as
// given.
void setForeground(QWidget *widget, const QColor &color)
{
    if (const std::optional<ForegroundRole> role = roleOf(color, schemePalette(widget))) {
        ForegroundFollower::of(widget, true)->follow(*role);
        return;
    }
    if (ForegroundFollower *follower = ForegroundFollower::of(widget, false))
        follower->forget();
    setTextColor(widget, color);
}

QString asWritten(const QString &text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace TextStyles
