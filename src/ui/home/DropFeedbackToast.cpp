/*
 * Draws a capsule over its owner that mirrors the current entry of a shared DropFilingFeedback.
 * Each feedbackChanged signal runs refresh(), which hides the toast or fills, shows, places and
 * perhaps slides it in. Undo calls back into the same feedback object. An event filter on the
 * owner keeps the toast in position when the owner is resized. The feedback and motion objects are
 * held by reference and must outlive the toast, and the owner must not be null.
 */
#include "ui/home/DropFeedbackToast.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LinkButton.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/DropFilingFeedback.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

struct Look
{
    const char *symbol;
    ColorToken color;
};

// Info leaves the switch to share the final return, which gives every path a result. With no
// default label, a compiler can warn when a new type is left out.
Look lookOf(ActionFeedback::FeedbackType type)
{
    switch (type) {
    case ActionFeedback::FeedbackType::success:
        return {"checkmark.circle.fill", ColorToken::systemGreen};
    case ActionFeedback::FeedbackType::error:
        return {"exclamationmark.triangle.fill", ColorToken::systemRed};
    case ActionFeedback::FeedbackType::info:
        break;
    }
    return {"info.circle.fill", ColorToken::systemBlue};
}

} // namespace

DropFeedbackToast::DropFeedbackToast(DropFilingFeedback &feedback, const MotionPreference &motion,
                                     TestControlRegistry *controls, QWidget *owner)
    : QWidget(owner), m_feedback(feedback), m_motion(motion), m_symbol(new QLabel(this)), m_text(new QLabel(this)),
      m_undo(linkButton(QStringLiteral("Undo"), TypeToken::subheadline, this))
{
    setObjectName(QStringLiteral("home.drop_toast_box"));
    // Only the capsule is painted, so the corners outside its round ends must let the owner show
    // through.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    line->addWidget(m_symbol);
    // Plain text keeps a message that contains markup characters, such as a name with "<b>" in it,
    // from being rendered as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(DesignTokens::font(TypeToken::subheadline, font()));
    TextStyles::followForeground(m_text, ColorToken::primary);
    line->addWidget(m_text, 1);
    m_undo->setFont(DesignTokens::font(TypeToken::subheadline, font(), QFont::DemiBold));
    TextStyles::followForeground(m_undo, ColorToken::accentText);
    m_undo->setToolTip(QStringLiteral("Move the filed copy to the Trash"));
    line->addWidget(m_undo);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    // An alpha of 38 out of 255 is about 15% black.
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 5);
    setGraphicsEffect(shadow);

    // One closure serves both the click and the test control, so the two can't drift apart. It
    // captures the feedback object instead of the toast and drops the call's result.
    const auto undo = [target = &feedback] { (void)target->undoLastDropFiling(); };
    connect(m_undo, &QPushButton::clicked, this, undo);
    TestRegisteredModifier::attach(m_text, QStringLiteral("home.drop_toast"), TestControlKind::action, {}, controls);
    TestRegisteredModifier::attach(m_undo, QStringLiteral("home.drop_toast.undo"), TestControlKind::button, undo,
                                   controls);
    m_undo->setAccessibleName(QStringLiteral("Undo filing"));
    connect(&feedback, &DropFilingFeedback::feedbackChanged, this, &DropFeedbackToast::refresh);
    // A child isn't told of its parent's resizes, so the toast has to watch the owner's events.
    owner->installEventFilter(this);
    hide();
    // Runs last because it needs the widgets and layout built above. It also shows feedback that
    // was already present before the signal was connected.
    refresh();
}

DropFeedbackToast::~DropFeedbackToast() = default;

void DropFeedbackToast::refresh()
{
    const std::optional<ActionFeedback> &feedback = m_feedback.feedback();
    if (!feedback) {
        // Forgetting the id lets the same feedback count as new if it comes back after being
        // cleared.
        m_shownId = QUuid();
        hide();
        return;
    }
    tintSymbol();
    m_text->setText(feedback->message);
    m_undo->setVisible(m_feedback.undoFiles().has_value());
    // Must be read before show(), which ends the hidden state. If feedback B replaces A while the
    // toast is up, the id differs but the toast isn't hidden, so the text changes in place without
    // a second slide.
    const bool arriving = feedback->id != m_shownId && isHidden();
    m_shownId = feedback->id;
    show();
    raise();
    // Comes after the text and the Undo button are set, since both change the toast's width. The
    // slide below takes the resulting pos() as its end.
    place();
    if (arriving && !m_motion.reduceMotion()) {
        auto *slide = new QPropertyAnimation(this, "pos", this);
        slide->setDuration(300);
        slide->setEasingCurve(QEasingCurve::OutBack);
        // Starts just below the owner's visible area. In an owner 600 high, a toast 36 high slides
        // from y = 600 to 600 - 36 - 40 = 524.
        slide->setStartValue(QPoint(x(), parentWidget()->height()));
        slide->setEndValue(pos());
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void DropFeedbackToast::tintSymbol()
{
    const std::optional<ActionFeedback> &feedback = m_feedback.feedback();
    // A palette change can arrive while there is no feedback, and then there is no type to choose
    // a symbol by.
    if (!feedback)
        return;
    const Look look = lookOf(feedback->type);
    // The symbol is drawn as tall as the text's line, so it follows the font size.
    const int extent = m_text->fontMetrics().height();
    m_symbol->setPixmap(SymbolIcons::tintedPixmap(QLatin1String(look.symbol), extent, DesignTokens::color(look.color),
                                                  devicePixelRatioF()));
}

void DropFeedbackToast::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The symbol's colour follows the appearance, as the text's does.
    if (event->type() == QEvent::PaletteChange)
        tintSymbol();
}

// Resizes the toast as well as working out its position, because the position depends on the new
// size. With a margin of 16, a toast wanting 500 in an owner 400 wide is cut to 400 - 32 = 368 and
// placed at x = 16.
QPoint DropFeedbackToast::restingPlace()
{
    QWidget *owner = parentWidget();
    adjustSize();
    const int margin = DesignTokens::spacing(SpaceToken::space200);
    const int width = std::min(sizeHint().width(), owner->width() - 2 * margin);
    resize(width, sizeHint().height());
    return QPoint((owner->width() - width) / 2, owner->height() - height() - kBottomInset);
}

void DropFeedbackToast::place()
{
    if (parentWidget())
        move(restingPlace());
}

bool DropFeedbackToast::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden toast can be skipped because refresh() places it whenever it shows it. The event is
    // only observed and still reaches the owner.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void DropFeedbackToast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // The half-pixel inset centres the one-pixel outline on whole pixels, keeping it crisp and
    // inside the widget. A 200 by 36 toast gives a 199 by 35 box with end radii of 17.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    // The control surface, not the window's colour: in dark the shadow hardly shows, and the
    // capsule would melt into the window behind it.
    const QPalette &pal = palette();
    painter.fillPath(capsule, DesignTokens::color(ColorToken::controlBackground, DesignTokens::schemeOf(pal), pal));
    painter.setPen(QPen(DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.1), 1));
    painter.drawPath(capsule);
}
