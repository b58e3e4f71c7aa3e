/*
 * Builds the two widgets intake lays over the matter window. Both work out their place from
 * parentWidget(), so they need a parent. They start hidden, and one call with an optional text
 * either fills, places and raises them or hides them. The busy overlay also filters its parent's
 * events to follow a resize, while the status line is placed again only by the next call that
 * shows it.
 */
#include "ui/workspace/IntakeOverlays.h"

#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kCardRadius = 12;
// Shared by washed() and paintEvent(), so that the computed colours match what the wash leaves on
// screen.
constexpr double kWashOpacity = 0.15;
constexpr int kSpinnerDiameter = 28;

} // namespace

IntakeBusyOverlay::IntakeBusyOverlay(const MotionPreference &motion, TestControlRegistry *controls, QWidget *parent)
    : QWidget(parent), m_card(new QFrame(this)), m_message(new QLabel(m_card))
{
    setObjectName(QStringLiteral("matter.intake.busy"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_card->setObjectName(QStringLiteral("matter.intake.busy.card"));
    m_card->setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(m_card);
    const int inset = DesignTokens::spacing(SpaceToken::space300);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    // The ring turns only where motion is welcome; otherwise the message alone says it is busy.
    if (!motion.reduceMotion())
        column->addWidget(new BusySpinner(kSpinnerDiameter, m_card), 0, Qt::AlignHCenter);
    TestRegisteredModifier::attach(m_message, QStringLiteral("matter.intake.busy.message"), TestControlKind::sheet, {},
                                   controls);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setFont(DesignTokens::font(TypeToken::callout, m_message->font()));
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    // The parent's resize reaches this widget only through the filter, as no layout here ties the
    // two sizes together.
    parent->installEventFilter(this);
    hide();
}

void IntakeBusyOverlay::setMessage(const std::optional<QString> &message)
{
    if (!message) {
        hide();
        return;
    }
    m_message->setText(*message);
    m_message->setAccessibleName(*message);
    setGeometry(parentWidget()->rect());
    // The card takes its size from the new message before it is centred: a card 200 wide in a
    // window 1000 wide lands at x = 400.
    m_card->adjustSize();
    m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    show();
    raise();
}

bool IntakeBusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // While hidden there is nothing to follow, since setMessage() takes the parent's size again
    // before showing. The message is unchanged by a resize, so the card is only moved.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

QPalette IntakeBusyOverlay::washed(const QPalette &palette)
{
    const QColor wash = palette.color(QPalette::WindowText);
    // Moves each channel 15% of the way to the text colour: a white ground (1.0) under black text
    // (0.0) becomes 0.85, the same as painting that text colour over it at this opacity.
    const auto dimmed = [&wash](const QColor &ground) {
        return QColor::fromRgbF(float(ground.redF() + (wash.redF() - ground.redF()) * kWashOpacity),
                                float(ground.greenF() + (wash.greenF() - ground.greenF()) * kWashOpacity),
                                float(ground.blueF() + (wash.blueF() - ground.blueF()) * kWashOpacity));
    };
    QPalette under = palette;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        under.setColor(role, dimmed(palette.color(role)));
    return under;
}

void IntakeBusyOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The words' own colour, faint: the window is dimmed toward its text colour.
    QColor wash = palette().color(QPalette::WindowText);
    wash.setAlphaF(float(kWashOpacity));
    painter.fillRect(rect(), wash);
    // The card's rounded corners over the wash.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(palette().color(QPalette::Window));
    // The card has no frame of its own, so its ground is drawn here, beneath it. The half-pixel
    // inset puts the one-pixel outline on pixel centres and keeps it inside the card's rectangle.
    painter.drawRoundedRect(QRectF(m_card->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
}

IntakeStatusLine::IntakeStatusLine(std::function<void()> undo, TestControlRegistry *controls, QWidget *parent)
    : QFrame(parent), m_text(new QLabel(this)), m_undo(new QPushButton(QStringLiteral("Undo"), this))
{
    setObjectName(QStringLiteral("matter.intake.statusLine"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_text->setObjectName(QStringLiteral("matter.intake.status"));
    row->addWidget(m_text);
    m_undo->setFlat(true);
    m_undo->setToolTip(QStringLiteral("Revert the fields this apply changed"));
    m_undo->setAccessibleDescription(m_undo->toolTip());
    m_undo->setFont(DesignTokens::font(TypeToken::subheadline, m_undo->font()));
    row->addWidget(m_undo);
    // The click and the test control each keep a copy of the same function, so both undo in the
    // same way. It must not be empty, as a press calls it unchecked.
    const std::function<void()> press = std::move(undo);
    connect(m_undo, &QPushButton::clicked, this, [press] { press(); });
    TestRegisteredModifier::attach(m_undo, QStringLiteral("matter.intake.undo"), TestControlKind::button, press,
                                   controls);
    QFrame::hide();
}

void IntakeStatusLine::show(const std::optional<QString> &text, bool undoOffered, int top)
{
    // This class's own show() hides the one without arguments, so visibility is set through
    // setVisible().
    setVisible(text.has_value());
    if (!text)
        return;
    m_text->setText(*text);
    m_undo->setVisible(undoOffered);
    // Text and button are settled before the size is taken, because a hidden Undo leaves the row
    // narrower and the centring below depends on the final width.
    adjustSize();
    move((parentWidget()->width() - width()) / 2, top);
    raise();
}
