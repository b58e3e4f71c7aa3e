/*
 * Builds the whole card once, in the constructor, from an error record; afterwards this code
 * changes only the expanded part. ErrorBannerPlan decides what is shown, ErrorBannerParts supplies
 * most of the widgets, and the constructor lays them out as a header row of symbol, texts and
 * buttons with the expandable parts beneath. A click on the toggle runs setExpanded, which hands
 * the parts collected during construction to showExpanded.
 */
#include "ui/design/ErrorBannerView.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/ErrorBannerParts.h"
#include "ui/design/ErrorBannerPlan.h"
#include "ui/design/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ErrorBannerParts;

namespace {

constexpr auto kFullStyle = ErrorBannerPlan::Style::full;

} // namespace

// The base class is built before the members, so the severity is read from the parameter; m_error
// keeps its own copy for error().
ErrorBannerView::ErrorBannerView(const ErrorInfo &error, std::function<void()> onDismiss, std::function<void()> onRetry,
                                 std::optional<NotionSettingsRequest> settings, QWidget *parent)
    : BannerCard(ErrorBannerPlan::bannerSeverity(error.severity), std::nullopt, parent), m_error(error),
      m_onDismiss(std::move(onDismiss)), m_onRetry(std::move(onRetry)), m_settings(std::move(settings))
{
    const QColor severityColor = tint();
    const QColor secondary = secondaryColor(this);
    const QColor primary = palette().color(QPalette::WindowText);
    const QFont title3 = DesignTokens::font(TypeToken::title3, font());
    const QFont caption = DesignTokens::font(TypeToken::caption, font());
    // One extent, the line height of the title3 font, sizes both the severity symbol and the
    // header buttons. It is kept as a member because showExpanded needs it again at each toggle.
    m_buttonExtent = QFontMetrics(title3).height();

    QVBoxLayout *stack = contentLayout();
    stack->setSpacing(DesignTokens::spacing(SpaceToken::space150));

    auto *header = new QHBoxLayout;
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    header->addWidget(symbolLabel(BannerSeverities::symbolName(ErrorBannerPlan::bannerSeverity(error.severity)),
                                  m_buttonExtent, severityColor, this),
                      0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *title = label(error.title, DesignTokens::font(TypeToken::headline, font()), primary, this);
    title->setObjectName(QStringLiteral("title"));
    title->setWordWrap(true);
    texts->addWidget(title);
    m_message = label(error.message, DesignTokens::font(TypeToken::subheadline, font()), secondary, this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    if (error.message.isEmpty())
        m_message->setMinimumHeight(m_message->fontMetrics().height()); // the line stays, empty
    texts->addWidget(m_message);
    if (const auto suggestion = ErrorBannerPlan::lightbulbSuggestion(kFullStyle, error)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
        row->addWidget(symbolLabel(QStringLiteral("lightbulb"), QFontMetrics(caption).height(), secondary, this), 0,
                       Qt::AlignTop);
        auto *text = label(*suggestion, caption, primary, this);
        text->setObjectName(QStringLiteral("suggestion"));
        text->setWordWrap(true);
        row->addWidget(text, 1);
        texts->addLayout(row);
    }
    if (ErrorBannerPlan::hasNotionSettingsButton(error)) {
        m_settingsButton = ErrorBannerParts::notionSettingsButton(this);
        // With `this` as the context object the connection ends with the view, so the lambda can't
        // run on a destroyed banner.
        connect(m_settingsButton, &QPushButton::clicked, this, [this] {
            if (m_settings)
                m_settings->request();
        });
        // The left alignment keeps the button at its preferred width instead of stretching it
        // across the text column.
        texts->addWidget(m_settingsButton, 0, Qt::AlignLeft);
    }
    // The stretch of 1 gives the texts the spare width, which pushes the buttons to the far end of
    // the row.
    header->addLayout(texts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    // The members are passed, not the constructor's parameters, which were moved from in the
    // initializer list and may be empty by now. The toggle's lambda reads m_expanded at the time
    // of the click, so one callback both opens and closes.
    const HeaderButtons made = addHeaderButtons(
        kFullStyle, error, m_buttonExtent, [this] { setExpanded(!m_expanded); }, m_onRetry, m_onDismiss, buttons, this);
    m_toggle = made.toggle;
    m_retry = made.retry;
    m_dismiss = made.dismiss;
    header->addLayout(buttons);
    stack->addLayout(header);

    // Without a toggle nothing could open the expanded part, so none is built and m_expandedParts
    // stays empty.
    if (m_toggle) {
        m_expandedParts.append(horizontalDivider(this));
        const auto rows = ErrorBannerPlan::listedSuggestions(kFullStyle, error);
        // One suggestion plus technical details gives a toggle but no rows, and then the details
        // follow the divider directly.
        if (!rows.isEmpty())
            m_expandedParts.append(suggestionList(ErrorBannerPlan::listHeading(kFullStyle, error),
                                                  DesignTokens::font(TypeToken::subheadline, font(), QFont::DemiBold),
                                                  rows, SpaceToken::space100, SpaceToken::space100, this));
        if (error.technicalDetails) {
            // The box grows with the text: no line limit, no scrolling.
            auto *box =
                new RoundedTextBox(technicalDetailsText(*error.technicalDetails, this), RadiusToken::extraSmall, this);
            m_expandedParts.append(technicalDetails(box, this));
        }
        // The parts are hidden here because m_expanded starts out false and setExpanded(false)
        // would return early without touching them. std::as_const keeps the loop from detaching
        // the shared list.
        for (QWidget *part : std::as_const(m_expandedParts)) {
            stack->addWidget(part);
            part->setVisible(false);
        }
    }
}

ErrorBannerView::~ErrorBannerView() = default;

void ErrorBannerView::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // The state changes before the widgets do, so isExpanded() already gives the new value while
    // showExpanded runs.
    m_expanded = expanded;
    showExpanded(m_toggle, m_buttonExtent, m_expandedParts, expanded);
}
