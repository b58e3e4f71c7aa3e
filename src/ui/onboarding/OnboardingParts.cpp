#include "ui/onboarding/OnboardingParts.h"

#include "ui/design/SymbolIcons.h"
#include "ui/design/TextStyles.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

namespace {
// The primary footer button's least width, so that short titles still make a broad target.
constexpr int kPrimaryButtonMinimumWidth = 120;
} // namespace

QLabel *OnboardingParts::text(const QString &content, TypeToken type, QWidget *parent, QFont::Weight weight,
                              std::optional<ColorToken> colour)
{
    auto *label = new QLabel(content, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(type, label->font(), weight));
    if (colour)
        TextStyles::followForeground(label, *colour);
    return label;
}

QPushButton *OnboardingParts::primaryButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFont(DesignTokens::font(TypeToken::body, button->font(), QFont::DemiBold));
    button->setMinimumWidth(kPrimaryButtonMinimumWidth);
    button->setDefault(true);
    button->setAccessibleName(title);
    return button;
}

QLabel *OnboardingParts::badge(const QString &content, ColorToken colour, QWidget *parent)
{
    QLabel *label = text(content, TypeToken::caption, parent, QFont::Normal, colour);
    label->setWordWrap(false);
    const QColor tint = DesignTokens::color(colour);
    const QColor fill = DesignTokens::withOpacity(tint, 0.2);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: rgba(%1, %2, %3, %4); border-radius: %5px; "
                                        "padding: %6px %7px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha())
                             .arg(DesignTokens::radius(RadiusToken::extraSmall))
                             .arg(DesignTokens::spacing(SpaceToken::space050))
                             .arg(DesignTokens::spacing(SpaceToken::space100)));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

OnboardingSymbolLabel::OnboardingSymbolLabel(const QString &symbol, int extent, ColorToken colour, QWidget *parent)
    : QLabel(parent), m_symbol(symbol), m_extent(extent), m_colour(colour)
{
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    draw();
}

OnboardingSymbolLabel::~OnboardingSymbolLabel() = default;

void OnboardingSymbolLabel::setSymbol(const QString &symbol, ColorToken colour)
{
    m_symbol = symbol;
    m_colour = colour;
    draw();
}

void OnboardingSymbolLabel::setOpacity(double opacity)
{
    m_opacity = opacity;
    draw();
}

void OnboardingSymbolLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        draw();
}

void OnboardingSymbolLabel::draw()
{
    const QColor tint = DesignTokens::withOpacity(
        DesignTokens::color(m_colour, DesignTokens::schemeOf(palette()), palette()), m_opacity);
    setPixmap(SymbolIcons::tintedPixmap(m_symbol, m_extent, tint, devicePixelRatioF()));
}

StartupSheet::StartupSheet(QWidget *parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(false);
}

StartupSheet::~StartupSheet() = default;

void StartupSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (window == m_followed)
        return;
    if (m_followed)
        m_followed->removeEventFilter(this);
    m_followed = window;
    if (window)
        window->installEventFilter(this);
}

bool StartupSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_followed && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        adjustPosition(m_followed);
    return QDialog::eventFilter(watched, event);
}

void StartupSheet::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(),
                     DesignTokens::color(ColorToken::canvasBackground, DesignTokens::schemeOf(palette()), palette()));
}

QLabel *StartupSheet::addHeader(QBoxLayout *column, const QString &symbol, const QString &title,
                                const QString &subtitle)
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space300, SpaceToken::space200));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::title2, font())).height()
        + DesignTokens::spacing(SpaceToken::space050);
    row->addWidget(new OnboardingSymbolLabel(symbol, extent, ColorToken::accent, header), 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    titles->addWidget(OnboardingParts::text(title, TypeToken::title2, header, QFont::Bold));
    QLabel *sub = OnboardingParts::text(subtitle, TypeToken::subheadline, header, QFont::Normal, ColorToken::secondary);
    titles->addWidget(sub);
    row->addLayout(titles, 1);
    column->addWidget(header);
    return sub;
}
