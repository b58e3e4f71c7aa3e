#include "ui/design/OnboardingFeatureRow.h"

#include "ui/design/AccentGradient.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OnboardingFeatureRow::OnboardingFeatureRow(const QString &icon, const QString &title, const QString &description,
                                           QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_title(new QLabel(title, this)),
      m_description(new QLabel(description, this))
{
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    row->setAlignment(Qt::AlignTop);

    // The symbol at the size of the third title style, in a column 28 wide.
    m_icon->setFixedWidth(DesignTokens::size(SizeToken::featureSymbol));
    m_icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_icon->setPixmap(
        AccentGradient::symbol(icon, 20, DesignTokens::color(ColorToken::accent, scheme, pal), devicePixelRatioF()));
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    QFont headline = m_title->font();
    headline.setWeight(QFont::DemiBold);
    headline.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_title->setFont(headline);
    texts->addWidget(m_title);

    TextStyles::makeSecondarySubheadline(m_description);
    m_description->setWordWrap(true);
    texts->addWidget(m_description);
    // Extra height goes below the text, which stays together at the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);

    setAccessibleName(accessibleLabelFor(title, description));
}

QString OnboardingFeatureRow::accessibleLabelFor(const QString &title, const QString &description)
{
    return title + QStringLiteral(": ") + description;
}
