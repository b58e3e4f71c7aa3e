/*
 * Shows a red card that lists the templates that failed validation, and hides itself when there
 * are none. The host hands the list to setFailures(), and rebuild() replaces the whole card from
 * m_failures rather than editing it. The retry button and both test controls end in
 * retryLoading(), which calls the host's reload function; the banner changes only when the host
 * sets a new list. presenceChanged tells the host when the banner appears or goes.
 */
#include "ui/home/TemplateValidationBanner.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/BannerCard.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"
#include "ui/screen/ScreenContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The test controls are registered with the context's registry, and m_screen is used again at each
// rebuild. The first rebuild() finds no failures, so the banner starts hidden.
TemplateValidationBanner::TemplateValidationBanner(std::function<void()> reload, const ScreenContext &screen,
                                                   QWidget *parent)
    : QWidget(parent), m_reload(std::move(reload)), m_screen(screen), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("dashboard.template_validation_banner"));
    setAccessibleName(QStringLiteral("Template validation"));
    m_layout->setContentsMargins({});
    // The banner as a whole, for automation to find.
    TestRegisteredModifier::attach(
        this, objectName(), TestControlKind::action, [this] { retryLoading(); }, &screen.controls);
    rebuild();
}

TemplateValidationBanner::~TemplateValidationBanner() = default;

// Every count but 1 takes the plural; rebuild() does not get here with 0.
QString TemplateValidationBanner::title(int count)
{
    if (count == 1)
        return QStringLiteral("1 template failed validation");
    return QString::number(count) + QStringLiteral(" templates failed validation");
}

// An equal list, in the same order, keeps the present card, so a repeated result does not replace
// the retry button under the pointer or keyboard focus.
void TemplateValidationBanner::setFailures(const QList<TemplateValidationFailure> &failures)
{
    if (failures == m_failures)
        return;
    m_failures = failures;
    rebuild();
}

void TemplateValidationBanner::retryLoading()
{
    // An empty std::function would throw when called; without a reload function, retry does
    // nothing.
    if (m_reload)
        m_reload();
}

// The icons are pixmaps tinted when they are made, so a new palette reaches them only by building
// the card again.
void TemplateValidationBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void TemplateValidationBanner::rebuild()
{
    // Deletion is deferred because a retry click may lead back here while the button inside this
    // card is still handling it. The pointer is cleared so that an empty list does not leave it on
    // the deleted card.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    // Compares isHidden(), the banner's own state, so hiding the whole dashboard does not count as
    // a change. Going from 0 to 2 failures emits true, from 2 to 3 emits nothing, and from 3 to 0
    // emits false. The signal goes out before the new card is built.
    const bool wasVisible = !isHidden();
    setVisible(!m_failures.isEmpty());
    if (wasVisible != !isHidden())
        emit presenceChanged(!isHidden());
    if (m_failures.isEmpty())
        return;

    // The widgets below are made with m_card as parent, so deleting the card on the next rebuild
    // removes them together.
    m_card = new BannerCard(BannerSeverity::error, std::nullopt, this);
    QVBoxLayout *column = m_card->contentLayout();
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *heading = new QHBoxLayout;
    heading->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    heading->addWidget(
        DashboardParts::symbol(QStringLiteral("exclamationmark.triangle.fill"), ColorToken::systemRed, m_card));
    // The class name is needed: inside its own initialiser, plain "title" would already mean this
    // local variable and not the static function.
    auto *title = DashboardParts::label(TemplateValidationBanner::title(int(m_failures.size())),
                                        DesignTokens::font(TypeToken::headline, font()),
                                        DashboardParts::Ink{ColorToken::primary}, m_card);
    title->setObjectName(QStringLiteral("dashboard.template_validation_banner.title"));
    heading->addWidget(title, 1);
    auto *retry = new QToolButton(m_card);
    retry->setObjectName(QStringLiteral("dashboard.template_validation_banner.retry"));
    retry->setAutoRaise(true);
    retry->setCursor(Qt::PointingHandCursor);
    // The icon is as high as a line of callout text, and its pixmap is made for the screen's pixel
    // ratio so that it stays sharp.
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::callout, font())).height();
    retry->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("arrow.clockwise"), extent,
                                                   DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
    retry->setIconSize(QSize(extent, extent));
    retry->setToolTip(QStringLiteral("Retry loading templates"));
    retry->setAccessibleName(QStringLiteral("Retry validation"));
    connect(retry, &QToolButton::clicked, this, &TemplateValidationBanner::retryLoading);
    TestRegisteredModifier::attach(
        retry, retry->objectName(), TestControlKind::button, [this] { retryLoading(); }, &m_screen.controls);
    heading->addWidget(retry);
    column->addLayout(heading);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    // as_const keeps the loop from detaching, and so copying, the shared list.
    for (const TemplateValidationFailure &failure : std::as_const(m_failures)) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(DesignTokens::margins(SpaceToken::space0, SpaceToken::space025));
        line->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        // usedCachedFallback decides three things in each row: this icon, the fallback text and
        // its colour, orange when an old copy is in use and red when there is none.
        QLabel *icon = DashboardParts::symbol(failure.usedCachedFallback ? QStringLiteral("doc.badge.clock")
                                                                         : QStringLiteral("doc.badge.minus"),
                                              ColorToken::secondary, m_card);
        // Kept at the top, beside the template's name, when the texts next to it wrap over several
        // lines.
        line->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(DashboardParts::label(failure.templateName,
                                               DesignTokens::font(TypeToken::callout, font(), QFont::Medium),
                                               DashboardParts::Ink{ColorToken::primary}, m_card));
        auto *reason = DashboardParts::label(failure.reason, DesignTokens::font(TypeToken::caption, font()),
                                             DashboardParts::Ink{ColorToken::secondary}, m_card);
        reason->setWordWrap(true);
        texts->addWidget(reason);
        auto *fallback = DashboardParts::label(
            failure.usedCachedFallback
                ? QStringLiteral("Using stale cached copy")
                : QStringLiteral("No cached fallback available \u2014 fields and calendar may be missing"),
            DesignTokens::font(TypeToken::caption, font(), QFont::Medium),
            DesignTokens::color(failure.usedCachedFallback ? ColorToken::systemOrange : ColorToken::systemRed), m_card);
        // Each row's label has this same name, so a search by name has to expect one match per
        // failure.
        fallback->setObjectName(QStringLiteral("fallback"));
        fallback->setWordWrap(true);
        texts->addWidget(fallback);
        line->addLayout(texts, 1);
        rows->addLayout(line);
    }
    column->addLayout(rows);
    // Added once below the rows, as it applies to the list as a whole.
    auto *note = DashboardParts::label(QString::fromUtf8(kNote), DesignTokens::font(TypeToken::subheadline, font()),
                                       DashboardParts::Ink{ColorToken::secondary}, m_card);
    note->setWordWrap(true);
    column->addWidget(note);
    m_layout->addWidget(m_card);
    // A child made while its parent is already on show starts hidden, so the card is shown
    // explicitly.
    m_card->show();
}
