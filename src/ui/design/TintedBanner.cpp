#include "ui/design/TintedBanner.h"

#include "ui/design/BannerCard.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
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
    : QFrame(parent), m_content(content)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(BannerCard::kPadding));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignTop);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);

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
        m_detail = new QLabel(*content.detail, this);
        m_detail->setObjectName(QStringLiteral("detail"));
        m_detail->setWordWrap(true);
        m_detail->setFont(DesignTokens::font(TypeToken::caption, font()));
        texts->addWidget(m_detail);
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
            m_actionIcon = new QLabel(m_actionButton);
            face->addWidget(m_actionIcon);
        }
        m_actionTitle = new QLabel(*content.actionTitle, m_actionButton);
        m_actionTitle->setObjectName(QStringLiteral("actionTitle"));
        face->addWidget(m_actionTitle);
        for (QWidget *part : {static_cast<QWidget *>(m_spinner), static_cast<QWidget *>(m_actionTitle)})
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
    restyle();
    setBusy(content.isBusy);
}

void TintedBanner::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// The tint and the secondary colour depend on the appearance, so they are taken again whenever the
// palette changes.
void TintedBanner::restyle()
{
    const QPalette pal = palette();
    m_tint = m_content.tint(pal);
    const QColor secondary = DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(pal), pal);
    const int extent = fontMetrics().height();
    const auto setTextColor = [](QLabel *label, const QColor &color) {
        QPalette textPalette = label->palette();
        textPalette.setColor(QPalette::WindowText, color);
        label->setPalette(textPalette);
    };
    m_icon->setPixmap(SymbolIcons::tintedPixmap(m_content.iconSymbol(), extent, m_tint, devicePixelRatioF()));
    if (m_detail)
        setTextColor(m_detail, secondary);
    if (m_actionIcon)
        m_actionIcon->setPixmap(SymbolIcons::tintedPixmap(*m_content.actionIcon, extent, m_tint, devicePixelRatioF()));
    if (m_actionTitle)
        setTextColor(m_actionTitle, m_tint);
    if (m_dismissButton) {
        const QSize size = m_dismissButton->iconSize();
        m_dismissButton->setIcon(
            QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark"), size.width(), secondary, devicePixelRatioF())));
    }
    update();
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
