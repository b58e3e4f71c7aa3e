#include "ui/design/WizardBreadcrumb.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QFont captionFont(const QFont &base, QFont::Weight weight = QFont::Normal)
{
    return DesignTokens::font(TypeToken::caption, base, weight);
}

QLabel *chevron(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(SymbolIcons::tintedPixmap(
        QStringLiteral("chevron.right"), 8, DesignTokens::withOpacity(DesignTokens::color(ColorToken::secondary), 0.6),
        parent->devicePixelRatioF()));
    return label;
}

} // namespace

WizardBreadcrumb::WizardBreadcrumb(const QString &module, const QString &flow, const QString &step,
                                   std::function<void()> onModuleTap, std::function<void()> onExitTap, QWidget *parent)
    : QWidget(parent), m_moduleCrumb(nullptr), m_flow(new QLabel(flow, this)), m_step(new QLabel(step, this))
{
    const QColor secondary = DesignTokens::color(ColorToken::secondary);
    if (onModuleTap) {
        auto *link = new QPushButton(module, this);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setToolTip(QStringLiteral("Return to ") + module);
        TextStyles::setForeground(link, DesignTokens::color(ColorToken::accentText));
        connect(link, &QPushButton::clicked, this, [action = std::move(onModuleTap)] { action(); });
        m_moduleCrumb = link;
    } else {
        auto *plain = new QLabel(module, this);
        TextStyles::setForeground(plain, secondary);
        m_moduleCrumb = plain;
    }
    m_moduleCrumb->setFont(captionFont(font()));
    m_flow->setFont(captionFont(font()));
    TextStyles::setForeground(m_flow, secondary);
    m_step->setFont(captionFont(font(), QFont::Medium));
    TextStyles::setForeground(m_step, DesignTokens::color(ColorToken::primary));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    row->addWidget(m_moduleCrumb, 0, Qt::AlignVCenter);
    row->addWidget(chevron(this), 0, Qt::AlignVCenter);
    row->addWidget(m_flow, 0, Qt::AlignVCenter);
    row->addWidget(chevron(this), 0, Qt::AlignVCenter);
    row->addWidget(m_step, 0, Qt::AlignVCenter);
    if (onExitTap) {
        row->addStretch(1);
        m_exit = new QPushButton(QStringLiteral("Exit"), this);
        m_exit->setFlat(true);
        m_exit->setFont(captionFont(font()));
        m_exit->setIcon(
            QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark.circle"), 10, secondary, devicePixelRatioF())));
        m_exit->setIconSize(QSize(10, 10));
        TextStyles::setForeground(m_exit, secondary);
        m_exit->setToolTip(QStringLiteral("Exit wizard and return to Home"));
        m_exit->setAccessibleName(QStringLiteral("Exit wizard"));
        m_exit->setAccessibleDescription(QStringLiteral("Returns to the home screen without saving"));
        connect(m_exit, &QPushButton::clicked, this, [action = std::move(onExitTap)] { action(); });
        row->addWidget(m_exit, 0, Qt::AlignVCenter);
    } else {
        // Only as wide as the crumbs: a layout does not stretch it, and forced wider the crumbs stay packed.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        row->addStretch(1);
    }
    setAccessibleName(accessibleLabelFor(module, flow, step));
}

QString WizardBreadcrumb::accessibleLabelFor(const QString &module, const QString &flow, const QString &step)
{
    return QStringLiteral("Navigation: ") + module + QStringLiteral(", ") + flow + QStringLiteral(", ") + step;
}
