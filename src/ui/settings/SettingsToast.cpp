/*
 * Shows the current save message as a capsule floating over the card. The feedback object holds
 * the state, and its two signals lead to refresh(), which hides the toast when there is no
 * message, or else sets symbol, text, colours and button and ends in place(). The event filter
 * calls place() too when the card is resized, since no layout positions the toast. The dismiss
 * button only tells the feedback object; the toast hides itself nowhere but in refresh().
 */
#include "ui/settings/SettingsToast.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/settings/model/SettingsSaveFeedback.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

SettingsToast::SettingsToast(SettingsSaveFeedback &feedback, TestControlRegistry *controls, QWidget *card)
    : QWidget(card), m_feedback(feedback), m_symbol(new SymbolLabel(QStringLiteral("checkmark.circle.fill"),
                                                                    TypeToken::caption, ColorToken::systemGreen, this)),
      m_text(new QLabel(this)), m_dismiss(new QToolButton(this))
{
    setObjectName(QStringLiteral("prefs.toast_box"));
    // Leaves the corners outside the painted capsule see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space075));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    line->addWidget(m_symbol);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(DesignTokens::font(TypeToken::caption, font()));
    line->addWidget(m_text);
    m_dismiss->setAutoRaise(true);
    m_dismiss->setToolTip(QStringLiteral("Dismiss error"));
    line->addWidget(m_dismiss);

    connect(m_dismiss, &QToolButton::clicked, &feedback, &SettingsSaveFeedback::dismiss);
    connect(&feedback, &SettingsSaveFeedback::messageChanged, this, &SettingsToast::refresh);
    connect(&feedback, &SettingsSaveFeedback::isErrorChanged, this, &SettingsToast::refresh);
    TestRegisteredModifier::attach(m_text, QStringLiteral("prefs.toast"), TestControlKind::action, {}, controls);
    TestRegisteredModifier::attach(
        m_dismiss, QStringLiteral("prefs.toast.dismiss"), TestControlKind::button,
        [target = &feedback] { target->dismiss(); }, controls);
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss error"));
    card->installEventFilter(this);
    // Takes up a message that was set before the toast existed; it touches all the children, so it
    // comes last.
    refresh();
}

SettingsToast::~SettingsToast() = default;

void SettingsToast::refresh()
{
    const std::optional<QString> &message = m_feedback.message();
    if (!message) {
        hide();
        return;
    }
    const bool error = m_feedback.isError();
    const ColorToken tone = error ? ColorToken::systemOrange : ColorToken::systemGreen;
    const QColor color = DesignTokens::color(tone);
    const int extent = m_text->fontMetrics().height();
    m_symbol->setSymbol(
        error ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill"), tone);
    m_text->setText(*message);
    TextStyles::setForeground(m_text, color);
    m_dismiss->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("xmark.circle.fill"), extent, DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
    // Set before place(), because a hidden button takes no room in the layout and so changes the
    // width.
    m_dismiss->setVisible(error);
    show();
    raise();
    place();
}

void SettingsToast::place()
{
    QWidget *card = parentWidget();
    if (!card)
        return;
    adjustSize();
    // Keeps a margin at both sides. With a card 400 wide and a margin of 12 the limit is 376: a
    // hint of 500 is cut to 376 and starts at 12, a hint of 100 starts at 150.
    const int width = std::min(sizeHint().width(), card->width() - 2 * DesignTokens::spacing(SpaceToken::space150));
    resize(width, sizeHint().height());
    move((card->width() - width) / 2, card->height() - height() - DesignTokens::spacing(SpaceToken::space150));
}

bool SettingsToast::eventFilter(QObject *watched, QEvent *event)
{
    // The card has its new size by now. The event is only observed and still reaches the card.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SettingsToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A pen one wide is centred on its path, so half a pixel of inset keeps the outline inside the
    // widget. A toast of 100 by 24 gives a box of 99 by 23 with a corner radius of 11.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, palette().color(QPalette::Window));
    painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.1), 1));
    painter.drawPath(capsule);
}
