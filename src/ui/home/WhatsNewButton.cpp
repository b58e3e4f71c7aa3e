/*
 * Offers the release notes through a capsule button with an unread mark, and a popup that lists
 * them by version. The WhatsNewStore drives both: its seenVersionChanged signal runs
 * followStore(), which moves m_unread towards 0 or 1, and the painting mixes its colours and dot
 * from that one number. open() builds a new popup from the store's visible entries each time and
 * then marks them as seen.
 */
#include "ui/home/WhatsNewButton.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "system/WhatsNewStore.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Motion.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr auto kTitle = "What's New";
constexpr int kSymbolExtent = 13;
constexpr int kDotDiameter = 6;

// Blends each channel, alpha included, in a straight line: 0 gives the first colour and 1 the
// second. An alpha going from 0.1 to 0.45 is 0.275 halfway.
QColor mixed(const QColor &from, const QColor &to, qreal progress)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * progress),
                            float(from.greenF() + (to.greenF() - from.greenF()) * progress),
                            float(from.blueF() + (to.blueF() - from.blueF()) * progress),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * progress));
}

QLabel *entryNotes(const WhatsNewEntry &entry, QWidget *parent)
{
    // The notes reach the label only as text escaped by the notes' own parser: nothing of the feed
    // is read as markup.
    auto *notes = new QLabel(WhatsNewNotes::escapedRichText(entry.styledNotes()), parent);
    notes->setObjectName(QStringLiteral("notes"));
    // Set explicitly because the text is markup built by escapedRichText(); guessing the format
    // could show its tags as text.
    notes->setTextFormat(Qt::RichText);
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    notes->setFont(DesignTokens::font(TypeToken::callout, notes->font()));
    notes->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return notes;
}

} // namespace

// Reads the entries once and does not follow the store afterwards, so a popup shows the notes as
// they were when it opened.
WhatsNewPopover::WhatsNewPopover(const WhatsNewStore &store, TestControlRegistry *controls, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    // Lets the test controls close the popup by running its close().
    TestRegisteredModifier::attach(
        this, QStringLiteral("home.whats_new.popover"), TestControlKind::action, [this] { close(); }, controls);
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(QLatin1String(kTitle));
    setFixedWidth(DesignTokens::size(SizeToken::whatsNewPopover));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    auto *title = new QLabel(QLatin1String(kTitle), this);
    title->setFont(DesignTokens::font(TypeToken::headline, title->font()));
    column->addWidget(title);

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("entries"));
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    // What is left of the fixed popup width after the margins and the frame on both sides. A width
    // of 360 with margins of 16 and a frame of 1 would leave 326.
    const int textWidth = DesignTokens::size(SizeToken::whatsNewPopover)
        - 2 * DesignTokens::spacing(SpaceToken::space200) - 2 * frameWidth();
    for (const WhatsNewEntry &entry : store.visibleEntries()) {
        auto *block = new QVBoxLayout;
        block->setSpacing(DesignTokens::spacing(SpaceToken::space075));
        auto *heading = new QLabel(entry.version + QStringLiteral(" \u00B7 ") + entry.displayDate(), list);
        heading->setObjectName(QStringLiteral("heading"));
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(DesignTokens::font(TypeToken::subheadline, heading->font(), QFont::DemiBold));
        TextStyles::followForeground(heading, ColorToken::secondary);
        block->addWidget(heading);
        QLabel *notes = entryNotes(entry, list);
        // Wrapped text has a definite height only at a known width, and the height of the list is
        // measured from it below.
        notes->setFixedWidth(textWidth);
        block->addWidget(notes);
        entries->addLayout(block);
    }
    entries->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    list->setFixedWidth(textWidth);
    // Lays the list out at its fixed width before its height is read for the scroll area.
    list->adjustSize();
    // As tall as the notes, up to the limit; then it scrolls.
    scroll->setFixedHeight(std::min(list->sizeHint().height(), DesignTokens::size(SizeToken::whatsNewList)));
    if (list->sizeHint().height() > DesignTokens::size(SizeToken::whatsNewList)) {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setFixedWidth(textWidth - scroll->verticalScrollBar()->sizeHint().width());
    }
    column->addWidget(scroll);
}

WhatsNewPopover::~WhatsNewPopover() = default;

void WhatsNewPopover::showBelow(QWidget *anchor)
{
    // Stops watching the previous anchor and its window, so that only the current ones can move
    // the popup.
    if (m_anchor) {
        m_anchor->removeEventFilter(this);
        m_anchor->window()->removeEventFilter(this);
    }
    m_anchor = anchor;
    // The anchor moves within a window that resizes; the window moves on the screen.
    anchor->installEventFilter(this);
    anchor->window()->installEventFilter(this);
    // The size must be settled before placing, because placeBelowAnchor() works from the popup's
    // width.
    adjustSize();
    placeBelowAnchor();
    show();
}

void WhatsNewPopover::placeBelowAnchor()
{
    if (!m_anchor)
        return;
    // Lines up the right edges, 4 pixels below the anchor: under an anchor 120 wide, a popup 360
    // wide starts 240 to its left.
    QPoint at = m_anchor->mapToGlobal(QPoint(m_anchor->width() - width(), m_anchor->height() + 4));
    // Near the left edge of the screen that would run off it, so the popup is pushed right to
    // where the available area begins.
    if (const QScreen *screen = m_anchor->screen())
        at.setX(std::max(at.x(), screen->availableGeometry().left()));
    move(at);
}

// Keeps an open popup attached to its anchor. It only observes: the event goes on to the base
// class and is not consumed here.
bool WhatsNewPopover::eventFilter(QObject *watched, QEvent *event)
{
    if (m_anchor && (watched == m_anchor || watched == m_anchor->window()) && isVisible()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeBelowAnchor();
    return QFrame::eventFilter(watched, event);
}

// Emitted on every hide, whichever way the popup was dismissed.
void WhatsNewPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit closed();
}

WhatsNewButton::WhatsNewButton(WhatsNewStore &store, const MotionPreference &motion, TestControlRegistry *controls,
                               QWidget *parent)
    : QToolButton(parent), m_store(store), m_motion(motion), m_unreadAnimation(new QVariantAnimation(this)),
      m_controls(controls)
{
    setObjectName(QStringLiteral("home.whats_new"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("See what's new in this version"));
    setFont(DesignTokens::font(TypeToken::body, font(), QFont::DemiBold));
    m_unreadAnimation->setEasingCurve(Motion::standard().easingCurve());
    m_unreadAnimation->setDuration(int(Motion::standard().playTime().count()));
    connect(m_unreadAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_unread = value.toReal();
        update();
    });
    // The size hint holds room for the dot while m_unread is above 0. Asking for the layout once
    // at the end, not on every frame, gives that room back when a fade reaches 0.
    connect(m_unreadAnimation, &QVariantAnimation::finished, this, [this] { updateGeometry(); });
    connect(this, &QToolButton::clicked, this, &WhatsNewButton::open);
    connect(&m_store, &WhatsNewStore::seenVersionChanged, this, [this] { followStore(true); });
    TestRegisteredModifier::attach(
        this, QStringLiteral("home.whats_new"), TestControlKind::button, [this] { open(); }, controls);
    // Takes on the store's state without animation, as nothing has changed yet for the user to
    // notice.
    followStore(false);
}

WhatsNewButton::~WhatsNewButton()
{
    // Ends the popup while the button is still whole, rather than leaving it to the base
    // destructor that deletes child widgets.
    delete m_popover;
}

void WhatsNewButton::followStore(bool animated)
{
    setVisible(!m_store.visibleEntries().isEmpty());
    const bool unread = m_store.hasUnread();
    setAccessibleName(unread ? QStringLiteral("What's new (unread)") : QStringLiteral("What's new"));
    const qreal target = unread ? 1.0 : 0.0;
    // A running animation is stopped but m_unread keeps its value, so the next one starts from
    // there: a change at 0.4 goes on from 0.4 without a jump.
    m_unreadAnimation->stop();
    if (animated && !m_motion.reduceMotion() && m_unread != target) {
        m_unreadAnimation->setStartValue(m_unread);
        m_unreadAnimation->setEndValue(target);
        m_unreadAnimation->start();
    } else {
        // With motion reduced, at the start, or when the value is already right, the target is set
        // directly and both layout and drawing are refreshed.
        m_unread = target;
        updateGeometry();
        update();
    }
}

void WhatsNewButton::open()
{
    // The test control can call this while the button is hidden for lack of entries, so the check
    // is repeated here.
    if (m_store.visibleEntries().isEmpty())
        return;
    // Removes a popup left from an earlier click, so the button has at most one.
    delete m_popover;
    m_popover = new WhatsNewPopover(m_store, m_controls, this);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->showBelow(this);
    // Seen as the popup opens, not when it is read to the end.
    m_store.markSeen();
}

// Counts the same pieces that paintEvent() lays out from left to right, so a change to one needs
// the other. Unread adds a gap and the dot: with a gap of 6, that is 12 more pixels.
QSize WhatsNewButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int gap = DesignTokens::spacing(SpaceToken::space075);
    const int width = DesignTokens::spacing(SpaceToken::space150) * 2 + kSymbolExtent + gap
        + metrics.horizontalAdvance(QLatin1String(kTitle)) + (m_unread > 0.0 ? gap + kDotDiameter : 0);
    const int height = DesignTokens::spacing(SpaceToken::space075) * 2 + std::max(metrics.height(), kSymbolExtent);
    return {width, height};
}

void WhatsNewButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        updateGeometry();
}

void WhatsNewButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = DesignTokens::color(ColorToken::primary);
    const QColor accent = DesignTokens::color(ColorToken::accent);
    const QColor secondary = DesignTokens::color(ColorToken::secondary);

    // The capsule: a faint fill, outlined in the accent while unread.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    // Pressed comes before hovered, so a button held down under the mouse gets the strongest fill.
    const QColor fill = DesignTokens::withOpacity(primary, isDown() ? 0.12 : underMouse() ? 0.09 : 0.06);
    painter.setPen(
        QPen(mixed(DesignTokens::withOpacity(primary, 0.1), DesignTokens::withOpacity(accent, 0.45), m_unread), 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(accent, 2.0));
        painter.setBrush(Qt::NoBrush);
        // Drawn one pixel further in so that the 2-pixel pen stays inside the widget: the line is
        // centred 1.5 from the edge and reaches to 0.5. The radius shrinks with it to keep the
        // curves parallel.
        painter.drawRoundedRect(capsule.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const QColor foreground = mixed(secondary, accent, m_unread);
    const int gap = DesignTokens::spacing(SpaceToken::space075);
    // From here x is the left edge of the next piece, moved on after the symbol and after the
    // title.
    int x = DesignTokens::spacing(SpaceToken::space150);
    const int middle = height() / 2;
    painter.drawPixmap(
        QPoint(x, middle - kSymbolExtent / 2),
        SymbolIcons::tintedPixmap(QStringLiteral("sparkles"), kSymbolExtent, foreground, devicePixelRatioF()));
    x += kSymbolExtent + gap;
    painter.setFont(font());
    painter.setPen(foreground);
    const int textWidth = fontMetrics().horizontalAdvance(QLatin1String(kTitle));
    painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, QLatin1String(kTitle));
    x += textWidth + gap;

    // The unread dot grows in and fades out with the unread state.
    if (m_unread > 0.0) {
        // The centre stays fixed while size and opacity follow m_unread: at 0.5 the dot is 3
        // pixels wide and half transparent.
        const qreal diameter = kDotDiameter * m_unread;
        painter.setPen(Qt::NoPen);
        painter.setBrush(DesignTokens::withOpacity(accent, m_unread));
        painter.drawEllipse(QPointF(x + kDotDiameter / 2.0, middle), diameter / 2, diameter / 2);
    }
}
