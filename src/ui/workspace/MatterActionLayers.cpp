#include "ui/workspace/MatterActionLayers.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/EffectLayer.h"
#include "ui/design/InteractionLooks.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolButton.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/model/MatterActionsModel.h"
#include "ui/workspace/model/MatterFeedbackModel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSequentialAnimationGroup>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The fill behind a layer: the control background, nearly opaque, with a faint outline, so that the
// content beneath shows through only a little (the look of a material).
void paintMaterial(QWidget &widget, qreal radius)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &colours = widget.palette();
    const ColorScheme scheme = DesignTokens::schemeOf(colours);
    const QRectF bounds = QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, colours), 0.08), 1));
    painter.setBrush(
        DesignTokens::withOpacity(DesignTokens::color(ColorToken::controlBackground, scheme, colours), 0.96));
    painter.drawRoundedRect(bounds, radius, radius);
}

// A symbol button of a layer, in the secondary colour of its appearance, reached by Tab and a click.
QToolButton *layerSymbolButton(const QString &symbol, TypeToken size, const QString &tip, const QString &spoken,
                               QWidget *parent)
{
    QToolButton *button = symbolButton(QString(), tip, spoken, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    setButtonSymbol(button, symbol, size, ColorToken::secondary);
    return button;
}

// Centres `layer` at the bottom of its parent, `space` above the parent's bottom edge (or above the
// top of `floor`, a child of the parent at its bottom), no wider than the parent allows; within the
// horizontal extent of `lane` (a widget inside the parent) while it shows, so that the layer keeps to
// the content beside a sidebar.
void placeAtBottom(QWidget &layer, const QWidget *floor, int space, const QWidget *lane = nullptr)
{
    const QWidget *column = layer.parentWidget();
    if (!column)
        return;
    int left = 0;
    int across = column->width();
    if (lane && lane->isVisible() && column->isAncestorOf(lane)) {
        left = std::clamp(lane->mapTo(column, QPoint(0, 0)).x(), 0, column->width());
        across = std::clamp(lane->width(), 0, column->width() - left);
    }
    const int margin = DesignTokens::spacing(SpaceToken::space300);
    const int width = std::min(layer.sizeHint().width(), std::max(0, across - 2 * margin));
    const int height = layer.hasHeightForWidth() ? layer.heightForWidth(width) : layer.sizeHint().height();
    const int bottom = floor && floor->isVisible() ? floor->geometry().top() : column->height();
    layer.setGeometry(left + (across - width) / 2, bottom - space - height, width, height);
    layer.raise();
}

int toastBottomSpace()
{
    return 2 * DesignTokens::spacing(SpaceToken::space400) + DesignTokens::spacing(SpaceToken::space200);
}

} // namespace

// ---- ActionFeedbackToast ----

ActionFeedbackToast::ActionFeedbackToast(MatterFeedbackModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model), m_screen(screen)
{
    setObjectName(QStringLiteral("matter.feedback"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_icon = new SymbolLabel(symbolFor(ActionFeedback::FeedbackType::info), TypeToken::subheadline,
                             colourFor(ActionFeedback::FeedbackType::info), this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_message = new QLabel(this);
    m_message->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    TextStyles::followForeground(m_message, ColorToken::primary);
    row->addWidget(m_message, 1, Qt::AlignVCenter);
    MatterFeedbackModel *target = &m_model;
    m_dismiss = layerSymbolButton(QStringLiteral("xmark.circle.fill"), TypeToken::subheadline,
                                  QStringLiteral("Dismiss"), QStringLiteral("Dismiss error message"), this);
    connect(m_dismiss, &QAbstractButton::clicked, target, [target] { target->dismissFeedback(); });
    row->addWidget(m_dismiss, 0, Qt::AlignVCenter);
    TestRegisteredModifier::attach(m_message, QStringLiteral("matter.feedback.message"), TestControlKind::action, {},
                                   &screen.controls);
    TestRegisteredModifier::attach(
        m_dismiss, QStringLiteral("matter.feedback.dismiss"), TestControlKind::button,
        [target] { target->dismissFeedback(); }, &screen.controls);
    // Spoken as what it says, not by its identifier.
    m_dismiss->setAccessibleName(QStringLiteral("Dismiss error message"));

    m_entry = new EffectLayer(this, InteractionLooks::toastEntry(false, screen.motion.reduceMotion(), 0), this);
    parent->installEventFilter(this);
    connect(&m_model, &MatterFeedbackModel::actionFeedbackChanged, this, &ActionFeedbackToast::refresh);
    hide();
    refresh();
}

ActionFeedbackToast::~ActionFeedbackToast() = default;

QString ActionFeedbackToast::symbolFor(ActionFeedback::FeedbackType type)
{
    switch (type) {
    case ActionFeedback::FeedbackType::success:
        return QStringLiteral("checkmark.circle.fill");
    case ActionFeedback::FeedbackType::error:
        return QStringLiteral("exclamationmark.triangle.fill");
    case ActionFeedback::FeedbackType::info:
        break;
    }
    return QStringLiteral("info.circle.fill");
}

ColorToken ActionFeedbackToast::colourFor(ActionFeedback::FeedbackType type)
{
    switch (type) {
    case ActionFeedback::FeedbackType::success:
        return ColorToken::systemGreen;
    case ActionFeedback::FeedbackType::error:
        return ColorToken::systemRed;
    case ActionFeedback::FeedbackType::info:
        break;
    }
    return ColorToken::systemBlue;
}

void ActionFeedbackToast::refresh()
{
    const std::optional<ActionFeedback> &feedback = m_model.actionFeedback();
    const bool reduceMotion = m_screen.motion.reduceMotion();
    if (feedback) {
        m_icon->setSymbol(symbolFor(feedback->type), colourFor(feedback->type));
        m_message->setText(feedback->message);
        m_dismiss->setVisible(feedback->type == ActionFeedback::FeedbackType::error);
        setAccessibleName(feedback->message);
        place();
        show();
        raise();
    }
    if (feedback.has_value() == m_shown)
        return;
    m_shown = feedback.has_value();
    // Arriving starts below its place, by its own height (known once placed).
    if (m_shown) {
        delete m_entry.data();
        m_entry = new EffectLayer(this, InteractionLooks::toastEntry(false, reduceMotion, height()), this);
    }
    m_entry->moveTo(InteractionLooks::toastEntry(m_shown, reduceMotion, height()),
                    InteractionLooks::toastEntryTransition(reduceMotion));
    if (m_shown)
        return;
    // Leaves the way it came, then goes.
    if (QSequentialAnimationGroup *animation = m_entry->animation())
        connect(animation, &QAbstractAnimation::finished, this, [this] {
            if (!m_shown)
                hide();
        });
    else
        hide();
}

QSize ActionFeedbackToast::sizeHint() const
{
    // As wide as the message on one line (a wrapping label asks for less); placed narrower, the
    // message wraps and the toast grows a line at a time.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    const QMargins inside = m_message->contentsMargins();
    int width = margins.left() + m_icon->sizeHint().width() + spacing
        + int(std::ceil(QFontMetricsF(m_message->font()).horizontalAdvance(m_message->text()))) + inside.left()
        + inside.right() + 2 * m_message->margin() + 1 + margins.right();
    if (!m_dismiss->isHidden())
        width += spacing + m_dismiss->sizeHint().width();
    return {width, heightForWidth(width)};
}

void ActionFeedbackToast::place()
{
    placeAtBottom(*this, m_floor, toastBottomSpace(), m_lane);
}

void ActionFeedbackToast::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_dismiss)
        setButtonSymbol(m_dismiss, QStringLiteral("xmark.circle.fill"), TypeToken::subheadline, ColorToken::secondary);
}

bool ActionFeedbackToast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void ActionFeedbackToast::paintEvent(QPaintEvent *)
{
    // A capsule on one line; wrapped, a rectangle with the capsule's rounded corners.
    paintMaterial(*this, std::min(height(), sizeHint().height()) / 2.0);
}

// ---- ActionProgressStrip ----

ActionProgressStrip::ActionProgressStrip(MatterActionsModel &model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("matter.action_progress"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    row->addWidget(new BusySpinner(QFontMetrics(caption).height(), this), 0, Qt::AlignVCenter);
    auto *working = new QLabel(QStringLiteral("Working…"), this);
    working->setFont(caption);
    TextStyles::followForeground(working, ColorToken::primary);
    row->addWidget(working, 0, Qt::AlignVCenter);
    MatterActionsModel *target = &m_model;
    m_cancel = layerSymbolButton(QStringLiteral("xmark"), TypeToken::caption, QStringLiteral("Cancel current action"),
                                 QStringLiteral("Cancel current action"), this);
    connect(m_cancel, &QAbstractButton::clicked, target, [target] { target->cancelCurrentAction(); });
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("matter.action_progress.cancel"), TestControlKind::button,
        [target] { target->cancelCurrentAction(); }, &screen.controls);
    m_cancel->setAccessibleName(QStringLiteral("Cancel current action"));

    parent->installEventFilter(this);
    connect(&m_model, &MatterActionsModel::isExecutingActionChanged, this, &ActionProgressStrip::refresh);
    hide();
    refresh();
}

ActionProgressStrip::~ActionProgressStrip() = default;

void ActionProgressStrip::refresh()
{
    const bool working = m_model.isExecutingAction();
    if (working)
        place();
    setVisible(working);
    if (working)
        raise();
}

void ActionProgressStrip::place()
{
    placeAtBottom(*this, m_floor, DesignTokens::spacing(SpaceToken::space200));
}

void ActionProgressStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_cancel)
        setButtonSymbol(m_cancel, QStringLiteral("xmark"), TypeToken::caption, ColorToken::secondary);
}

bool ActionProgressStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void ActionProgressStrip::paintEvent(QPaintEvent *)
{
    paintMaterial(*this, DesignTokens::radius(RadiusToken::small));
}
