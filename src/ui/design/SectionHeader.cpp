/*
 * Shows an uppercase title with an optional symbol before it, and has accessibility tools read the
 * widget as a heading. The first header built installs an accessibility factory for the whole
 * process. The symbol is a pixmap with its colour baked in, so a palette change has to draw it
 * again.
 */
#include "ui/design/SectionHeader.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/ElidedLabel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TextStyles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QAccessibleInterface *headingFactory(const QString &className, QObject *object)
{
    // Qt asks the factory about objects of other classes too; null leaves those to the other
    // factories and to Qt's own.
    if (className == u"SectionHeader" && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Heading);
    return nullptr;
}

} // namespace

SectionHeader::SectionHeader(const QString &title, const QString &systemImage, QWidget *parent)
    : QWidget(parent), m_title(new ElidedLabel(title.toUpper(), this)), m_systemImage(systemImage)
{
    // A function-local static runs its initialiser once, so later headers do not install the
    // factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    QFont caption = DesignTokens::font(TypeToken::caption, font());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    if (!m_systemImage.isEmpty()) {
        m_icon = new QLabel(this);
        row->addWidget(m_icon);
        // The label must exist by now, because tintIcon does nothing without one.
        tintIcon();
    }
    caption.setWeight(QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    m_title->setFont(caption);
    TextStyles::followForeground(m_title, ColorToken::secondary);
    row->addWidget(m_title);
    row->addStretch();
    // The accessible name keeps the title as given: for "Parties" the label gets "PARTIES", while
    // a screen reader is given "Parties".
    setAccessibleName(title);
}

void SectionHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The symbol takes the secondary colour of the appearance now in force.
    if (event->type() == QEvent::PaletteChange)
        tintIcon();
}

void SectionHeader::tintIcon()
{
    // A header without a symbol has no label to tint, yet its palette can still change.
    if (!m_icon)
        return;
    const QColor secondary = DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette());
    // The symbol is as tall as a line of the caption font, so it keeps in proportion to the title.
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::caption, font())).height();
    m_icon->setPixmap(SymbolIcons::tintedPixmap(m_systemImage, extent, secondary, devicePixelRatioF()));
}

QString SectionHeader::shownText() const
{
    return m_title->fullText();
}
