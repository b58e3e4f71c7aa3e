#include "ui/design/OnboardingSectionHeader.h"

#include "ui/design/AccentGradient.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"

#include <QLabel>
#include <QVBoxLayout>

OnboardingSectionHeader::OnboardingSectionHeader(const QString &icon, const QString &title,
                                                 const std::optional<QString> &subtitle, QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_title(new QLabel(title, this))
{
    const QPalette pal = palette();
    const ColorScheme scheme = DesignTokens::schemeOf(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    m_icon->setPixmap(
        AccentGradient::symbol(icon, 40, DesignTokens::color(ColorToken::accent, scheme, pal), devicePixelRatioF()));
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    QFont titleFont = DesignTokens::font(TypeToken::title1, m_title->font(), QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);

    if (subtitle) {
        m_subtitle = new QLabel(*subtitle, this);
        TextStyles::makeSecondarySubheadline(m_subtitle);
        m_subtitle->setAlignment(Qt::AlignHCenter);
        m_subtitle->setWordWrap(true);
        m_subtitle->setMaximumWidth(DesignTokens::size(SizeToken::onboardingSubtitle));
        // Laid out at its full width (up to the limit), so that it wraps there rather than early.
        m_subtitle->setMinimumWidth(std::min(DesignTokens::size(SizeToken::onboardingSubtitle),
                                             m_subtitle->fontMetrics().horizontalAdvance(*subtitle)
                                                 + DesignTokens::size(SizeToken::roundingSlack)));
        column->addWidget(m_subtitle, 0, Qt::AlignHCenter);
    }
}
