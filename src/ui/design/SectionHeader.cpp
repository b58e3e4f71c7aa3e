#include "ui/design/SectionHeader.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QAccessibleInterface *headingFactory(const QString &className, QObject *object)
{
    if (className == u"SectionHeader" && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Heading);
    return nullptr;
}

} // namespace

SectionHeader::SectionHeader(const QString &title, const QString &systemImage, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title.toUpper(), this))
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    const QColor secondary = DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(palette()), palette());
    QFont caption = DesignTokens::font(TypeToken::caption, font());

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    if (!systemImage.isEmpty()) {
        auto *icon = new QLabel(this);
        icon->setPixmap(
            SymbolIcons::tintedPixmap(systemImage, QFontMetrics(caption).height(), secondary, devicePixelRatioF()));
        row->addWidget(icon);
    }
    caption.setWeight(QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    m_title->setFont(caption);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, secondary);
    m_title->setPalette(titlePalette);
    row->addWidget(m_title);
    row->addStretch();
    setAccessibleName(title);
}

QString SectionHeader::shownText() const
{
    return m_title->text();
}
