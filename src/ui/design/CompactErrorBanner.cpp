/*
 * Lays out an error as a tinted strip with a header that is always visible and optional parts that
 * an expander shows or hides. ErrorBannerPlan decides what the error calls for, ErrorBannerParts
 * builds the shared pieces, and the constructor arranges them once. Afterwards only the expanded
 * state changes, through the toggle's callback and setExpanded(). Retry and dismiss are handed on
 * as the owner's callbacks.
 */
#include "ui/design/CompactErrorBanner.h"

#include "ui/design/BannerCard.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/ErrorBannerParts.h"
#include "ui/design/ErrorBannerPlan.h"
#include "ui/design/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ErrorBannerParts;

namespace {

constexpr auto kCompactStyle = ErrorBannerPlan::Style::compact;

} // namespace

// The callbacks and settings are moved into members first, and the body uses those members; the
// parameters are empty-handed by then. The tint is worked out here from the severity and palette,
// and is not updated if the palette changes later.
CompactErrorBanner::CompactErrorBanner(const ErrorInfo &error, std::function<void()> onDismiss,
                                       std::function<void()> onRetry, std::optional<NotionSettingsRequest> settings,
                                       QWidget *parent)
    : QFrame(parent), m_error(error), m_onDismiss(std::move(onDismiss)), m_onRetry(std::move(onRetry)),
      m_settings(std::move(settings)),
      m_color(BannerCard::tintFor(ErrorBannerPlan::bannerSeverity(error.severity), std::nullopt, palette()))
{
    const QColor secondary = secondaryColor(this);
    const QColor primary = palette().color(QPalette::WindowText);
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    // One line of text sets the size for both the severity symbol and the header buttons, so they
    // grow with the font.
    m_buttonExtent = fontMetrics().height();

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(DesignTokens::margins(SpaceToken::space150, SpaceToken::space100));
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space100));

    auto *header = new QHBoxLayout;
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    header->addWidget(symbolLabel(BannerSeverities::symbolName(ErrorBannerPlan::bannerSeverity(error.severity)),
                                  m_buttonExtent, m_color, this),
                      0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    auto *title = label(error.title, DesignTokens::font(TypeToken::subheadline, font(), QFont::Medium), primary, this);
    title->setObjectName(QStringLiteral("title"));
    texts->addWidget(title);
    // With an empty message m_message stays null, so users of messageLabel() must check it.
    if (!error.message.isEmpty()) {
        m_message = label(error.message, caption, secondary, this);
        m_message->setObjectName(QStringLiteral("message"));
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // At most two lines; the rest is cut.
        m_message->setMaximumHeight(m_message->fontMetrics().lineSpacing() * 2);
        texts->addWidget(m_message);
    }
    header->addLayout(texts, 1);
    // The toggle's callback reads m_expanded at the time of the click, so each click reverses the
    // current state. It captures this, which is sound because the button is a child of the strip.
    const HeaderButtons made = addHeaderButtons(
        kCompactStyle, error, m_buttonExtent, [this] { setExpanded(!m_expanded); }, m_onRetry, m_onDismiss, header,
        this);
    m_toggle = made.toggle;
    m_retry = made.retry;
    m_dismiss = made.dismiss;
    stack->addLayout(header);

    if (ErrorBannerPlan::hasNotionSettingsButton(error)) {
        m_settingsButton = ErrorBannerParts::notionSettingsButton(this);
        // The button depends on the error alone, so it can appear without a settings request; a
        // click then does nothing.
        connect(m_settingsButton, &QPushButton::clicked, this, [this] {
            if (m_settings)
                m_settings->request();
        });
        stack->addWidget(m_settingsButton, 0, Qt::AlignLeft);
    }

    // Without a toggle the hidden parts could never be opened, so none are built and
    // m_expandedParts stays empty.
    if (!m_toggle)
        return;
    // The order of appending is the order on screen: divider, suggestions, technical details.
    m_expandedParts.append(horizontalDivider(this));
    const auto rows = ErrorBannerPlan::listedSuggestions(kCompactStyle, error);
    if (!rows.isEmpty())
        m_expandedParts.append(suggestionList(ErrorBannerPlan::listHeading(kCompactStyle, error),
                                              DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold), rows,
                                              SpaceToken::space050, SpaceToken::space075, this));
    if (error.technicalDetails) {
        auto *scroll =
            new CappedScrollArea(technicalDetailsText(*error.technicalDetails, this), kDetailsMaximumHeight, this);
        // Keeps the inner scroll area, not the rounded box around it, for detailsScrollArea().
        m_detailsScroll = scroll;
        m_expandedParts.append(technicalDetails(new RoundedTextBox(scroll, RadiusToken::extraSmall, this), this));
    }
    // The parts start hidden to match m_expanded, which starts false.
    for (QWidget *part : std::as_const(m_expandedParts)) {
        stack->addWidget(part);
        part->setVisible(false);
    }
}

CompactErrorBanner::~CompactErrorBanner() = default;

// Reached only from the toggle's callback, so m_toggle exists whenever this runs. The state is
// stored before the parts and the toggle are updated to it.
void CompactErrorBanner::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    showExpanded(m_toggle, m_buttonExtent, m_expandedParts, expanded);
}

// Replaces QFrame's painting, so no frame is drawn. The child widgets paint themselves over this
// faint fill, which is the severity colour at a tenth of full opacity.
void CompactErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(rect()), DesignTokens::radius(RadiusToken::small),
                         DesignTokens::radius(RadiusToken::small));
    painter.fillPath(strip, DesignTokens::withOpacity(m_color, 0.10));
}
