/*
 * Composes a search box from a frameless line edit, an icon and a clear button, and paints the box
 * around them itself. Keyboard focus belongs to the inner edit, so an event filter on it tells
 * this widget when its outline must change. The clear button is not connected to the edit here;
 * that, and when the button shows, is left to the owner.
 */
#include "ui/design/SearchField.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

SearchField::SearchField(const QString &placeholder, const QString &accessibleName, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new QToolButton(this))
{
    const QPalette pal = palette();
    const QColor secondary = DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(pal), pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *glass = new QLabel(this);
    glass->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("magnifyingglass"), 13, secondary, devicePixelRatioF()));
    row->addWidget(glass);

    // The edit gives up its frame and its background, so the rounded box painted by this widget
    // shows through.
    m_edit->setFrame(false);
    m_edit->setFont(DesignTokens::font(TypeToken::field, font()));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(accessibleName);
    QPalette fieldPalette = m_edit->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(fieldPalette);
    // Focus events go to the edit and not to this widget, so they have to be watched from here.
    m_edit->installEventFilter(this);
    // The edit alone has a stretch factor and takes the width left by the icon and the button.
    row->addWidget(m_edit, 1);

    m_clear->setAutoRaise(true);
    m_clear->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark.circle.fill"), 14,
                                                     DesignTokens::withOpacity(secondary, 0.5), devicePixelRatioF())));
    m_clear->setToolTip(QStringLiteral("Clear search"));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    m_clear->setCursor(Qt::ArrowCursor);
    row->addWidget(m_clear);
    // Giving focus to the field as a whole puts the cursor in the edit.
    setFocusProxy(m_edit);
}

SearchField::~SearchField() = default;

void SearchField::registerClearButton(const QString &id, TestControlRegistry *controls)
{
    // Invoking the control goes through click(), so it takes the same path as a user's press and
    // reaches whatever the owner connected. The pointer is captured by value, so the closure does
    // not depend on this object.
    TestRegisteredModifier::attach(
        m_clear, id, TestControlKind::button, [clear = m_clear] { clear->click(); }, controls);
}

bool SearchField::eventFilter(QObject *watched, QEvent *event)
{
    // Only a repaint is asked for; the event then goes on to the edit as usual.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void SearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);
    const bool focused = m_edit->hasFocus();
    const qreal line = focused ? 1.5 : 1.0;
    // The stroke is centred on the path, so the box is inset by half its width. With focus the
    // line is 1.5 and the inset 0.75: in a field 200 wide the path runs from 0.75 to 199.25 and
    // the stroke ends exactly at the widget's edges.
    const QRectF bounds = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const qreal corner = DesignTokens::radius(RadiusToken::medium);
    QPainterPath shape;
    shape.addRoundedRect(bounds, corner, corner);
    painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground, scheme, pal));
    // With focus the outline is the accent colour at 30 %, otherwise the primary colour at 8 %.
    const QColor outline = focused
        ? DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent, scheme, pal), 0.3)
        : DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary, scheme, pal), 0.08);
    painter.setPen(QPen(outline, line));
    painter.drawPath(shape);
}
