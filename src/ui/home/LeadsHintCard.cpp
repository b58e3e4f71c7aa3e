#include "ui/home/LeadsHintCard.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LinkButton.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/model/HomeBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

LeadsHintCard::LeadsHintCard(HomeBanners &banners, TestControlRegistry *controls, QWidget *parent)
    : QFrame(parent), m_setUp(linkButton(QStringLiteral("Set up Leads…"), TypeToken::caption, this)),
      m_close(
          DashboardParts::dismissButton(QStringLiteral("Hide this hint"), QStringLiteral("Dismiss leads hint"), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    row->addWidget(DashboardParts::symbol(QStringLiteral("person.badge.plus"), ColorToken::secondary, this));
    row->addWidget(DashboardParts::label(QString::fromUtf8(HomeBanners::kLeadsHintMessage),
                                         DesignTokens::font(TypeToken::caption, font()),
                                         DashboardParts::Ink{ColorToken::secondary}, this));
    row->addStretch(1);
    row->addWidget(m_setUp);
    row->addWidget(m_close);

    TestRegisteredModifier::attach(
        this, QStringLiteral("dashboard.leadsHintCard"), TestControlKind::action, [&banners] { banners.setUpLeads(); },
        controls);
    TestRegisteredModifier::attach(
        m_setUp, QStringLiteral("dashboard.leads_hint.set_up"), TestControlKind::button,
        [setUp = m_setUp] { setUp->click(); }, controls);
    TestRegisteredModifier::attach(
        m_close, QStringLiteral("dashboard.leads_hint.dismiss"), TestControlKind::button,
        [close = m_close] { close->click(); }, controls);
    connect(m_setUp, &QPushButton::clicked, &banners, &HomeBanners::setUpLeads);
    connect(m_close, &QToolButton::clicked, &banners, &HomeBanners::dismissLeadsHint);
    connect(&banners, &HomeBanners::leadsHintShownChanged, this,
            [this, &banners] { setVisible(banners.leadsHintShown()); });
    setVisible(banners.leadsHintShown());
}

LeadsHintCard::~LeadsHintCard() = default;

void LeadsHintCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = DesignTokens::radius(RadiusToken::small);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(shape);
}
