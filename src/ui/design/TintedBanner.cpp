#include "ui/design/TintedBanner.h"

#include "ui/design/BannerCard.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QColor TintedBannerContent::tint(const QPalette &palette) const
{
    return BannerCard::tintFor(severity, tintOverride, palette);
}

TintedBanner::TintedBanner(const TintedBannerContent &content, const QString &identifier, TestControlRegistry *registry,
                           QWidget *parent)
    : QFrame(parent), m_content(content), m_tint(content.tint(palette()))
{
    const QPalette pal = palette();
    const QColor secondary = DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(pal), pal);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(BannerCard::kPadding));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *icon = new QLabel(this);
    icon->setPixmap(
        SymbolIcons::tintedPixmap(content.iconSymbol(), fontMetrics().height(), m_tint, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *message = new QLabel(content.message, this);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    QFont subheadline = font();
    subheadline.setWeight(QFont::Medium);
    message->setFont(subheadline);
    texts->addWidget(message);
    if (content.detail) {
        auto *detail = new QLabel(*content.detail, this);
        detail->setObjectName(QStringLiteral("detail"));
        detail->setWordWrap(true);
        detail->setFont(DesignTokens::font(TypeToken::caption, font()));
        QPalette detailPalette = detail->palette();
        detailPalette.setColor(QPalette::WindowText, secondary);
        detail->setPalette(detailPalette);
        texts->addWidget(detail);
    }
    row->addLayout(texts, 1);
    row->addSpacing(DesignTokens::spacing(SpaceToken::space100));

    if (content.hasActionButton()) {
        m_actionButton = new QPushButton(this);
        auto *face = new QHBoxLayout(m_actionButton);
        face->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space025));
        face->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        m_spinner = new BusySpinner(10, m_actionButton);
        face->addWidget(m_spinner);
        if (content.actionIcon) {
            auto *actionIcon = new QLabel(m_actionButton);
            actionIcon->setPixmap(
                SymbolIcons::tintedPixmap(*content.actionIcon, fontMetrics().height(), m_tint, devicePixelRatioF()));
            face->addWidget(actionIcon);
        }
        auto *title = new QLabel(*content.actionTitle, m_actionButton);
        title->setObjectName(QStringLiteral("actionTitle"));
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::WindowText, m_tint);
        title->setPalette(titlePalette);
        face->addWidget(title);
        for (QWidget *part : {static_cast<QWidget *>(m_spinner), static_cast<QWidget *>(title)})
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_actionButton->setMinimumSize(face->sizeHint());
        m_actionButton->setAccessibleDescription(content.actionAccessibilityHint.value_or(QString()));
        m_actionButton->setAccessibleName(*content.actionTitle);
        const auto action = content.action;
        connect(m_actionButton, &QPushButton::clicked, this, [action] { action(); });
        if (!identifier.isEmpty() && registry)
            TestRegisteredModifier::attach(
                m_actionButton, identifier + QStringLiteral(".action"), TestControlKind::button,
                [button = m_actionButton] { button->click(); }, registry);
        row->addWidget(m_actionButton, 0, Qt::AlignVCenter);
    }

    if (content.hasDismissButton()) {
        m_dismissButton = new QToolButton(this);
        m_dismissButton->setAutoRaise(true);
        const int extent = qRound(fontMetrics().height() * 0.85);
        m_dismissButton->setIcon(
            QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark"), extent, secondary, devicePixelRatioF())));
        m_dismissButton->setIconSize(QSize(extent, extent));
        m_dismissButton->setToolTip(QStringLiteral("Dismiss"));
        m_dismissButton->setAccessibleName(QStringLiteral("Dismiss"));
        const auto dismiss = content.onDismiss;
        connect(m_dismissButton, &QToolButton::clicked, this, [dismiss] { dismiss(); });
        if (!identifier.isEmpty() && registry) {
            TestRegisteredModifier::attach(
                m_dismissButton, identifier + QStringLiteral(".dismiss"), TestControlKind::button,
                [button = m_dismissButton] { button->click(); }, registry);
            m_dismissButton->setAccessibleDescription(QStringLiteral("Dismiss"));
        }
        row->addWidget(m_dismissButton, 0, Qt::AlignVCenter);
    }
    setBusy(content.isBusy);
}

void TintedBanner::setBusy(bool busy)
{
    m_content.isBusy = busy;
    if (!m_actionButton)
        return;
    m_actionButton->setEnabled(!busy);
    m_spinner->setVisible(busy);
    m_actionButton->setMinimumSize(m_actionButton->layout()->sizeHint());
}

void TintedBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    BannerCard::paintCard(painter, QRectF(rect()), m_tint);
}
