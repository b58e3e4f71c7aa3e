/*
 * Shows a headline above a line of weather text, weather symbol, dot and message, all read from a
 * GreetingModel. Both of the model's change signals lead to one refresh() that reads everything
 * again, so no state is kept here between updates. In the other direction, show and hide events
 * tell the model when the header comes and goes. The model is held by reference and must outlive
 * the header.
 */
#include "ui/home/GreetingHeader.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/GreetingModel.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

GreetingHeader::GreetingHeader(GreetingModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("dashboard.greeting"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    QFont headlineFont = DesignTokens::font(TypeToken::title1, font(), QFont::DemiBold);
    // Absolute spacing is in pixels, so this adds 0.3 of a pixel between letters whatever the font
    // size.
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    m_headline = DashboardParts::label(QString(), headlineFont, DashboardParts::Ink{ColorToken::primary, 0.85}, this);
    m_headline->setObjectName(QStringLiteral("headline"));
    m_headline->setAccessibleDescription(QStringLiteral("Heading"));
    stack->addWidget(m_headline);

    auto *second = new QHBoxLayout;
    second->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    const QFont callout = DesignTokens::font(TypeToken::callout, font());
    const DashboardParts::Ink secondary{ColorToken::secondary};
    m_weather = DashboardParts::label(QString(), callout, secondary, this);
    m_weather->setObjectName(QStringLiteral("weather"));
    m_weatherSymbol = new QLabel(this);
    m_dot = DashboardParts::label(QStringLiteral("·"), callout, DashboardParts::Ink{ColorToken::secondary, 0.4}, this);
    m_message = DashboardParts::label(QString(), callout, secondary, this);
    m_message->setObjectName(QStringLiteral("message"));
    second->addWidget(m_weather);
    second->addWidget(m_weatherSymbol);
    second->addWidget(m_dot);
    second->addWidget(m_message);
    // The stretch takes the spare width, so the parts stay together at the left when some of them
    // are hidden.
    second->addStretch(1);
    stack->addLayout(second);

    connect(&model, &GreetingModel::greetingChanged, this, &GreetingHeader::refresh);
    connect(&model, &GreetingModel::weatherChanged, this, &GreetingHeader::refresh);
    // The signals report only later changes, so the first values have to be fetched here.
    refresh();
}

GreetingHeader::~GreetingHeader() = default;

void GreetingHeader::refresh()
{
    m_headline->setText(m_model.headline());
    const std::optional<QString> weather = m_model.weatherText();
    const std::optional<QString> symbol = m_model.weatherSymbol();
    const QString message = m_model.subMessage();
    m_weather->setText(weather.value_or(QString()));
    m_weather->setVisible(weather.has_value());
    // A symbol is never shown without weather text, and a name SymbolIcons doesn't know leaves the
    // text standing alone.
    const bool hasSymbol = weather && symbol && SymbolIcons::isKnown(*symbol);
    if (hasSymbol)
        m_weatherSymbol->setPixmap(SymbolIcons::tintedPixmap(*symbol, m_weather->fontMetrics().height(),
                                                             DesignTokens::color(ColorToken::secondary),
                                                             devicePixelRatioF()));
    m_weatherSymbol->setVisible(hasSymbol);
    // The dot separates two parts, so it needs both: weather with an empty message, or a message
    // without weather, shows no dot.
    m_dot->setVisible(weather && !message.isEmpty());
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void GreetingHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. Only shows made by the program itself reach the model.
    if (!event->spontaneous())
        m_model.shown();
}

void GreetingHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The same test as in showEvent keeps the two calls paired: minimising the window sends no
    // hidden(), just as restoring it sends no shown().
    if (!event->spontaneous())
        m_model.hidden();
}
