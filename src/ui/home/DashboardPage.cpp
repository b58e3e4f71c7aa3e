/*
 * Builds the dashboard's scrolling column and keeps its parts in step with their models. The
 * constructor makes the banners, the search and the institutions card itself, and leaves hidden
 * holders that fill() later gives their cards and shows. Model signals then show or hide whole
 * sections, padding included, and drive the validation overlay laid over the scroll area. Each
 * added card or changed slot layout asks for one deferred pass that restores the Tab order from
 * top to bottom. Show and hide events, apart from those of the window system, are passed to the
 * refresh object.
 */
#include "ui/home/DashboardPage.h"

#include "appmodel/AppState.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "matters/MatterSearchService.h"
#include "records/MatterSection.h"
#include "templates/TemplateManager.h"
#include "ui/design/BannerCard.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/LinkButton.h"
#include "ui/design/NotionSettingsRequest.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/home/DashboardParts.h"
#include "ui/home/HomeSearchBlock.h"
#include "ui/home/InstitutionCard.h"
#include "ui/home/LeadsHintCard.h"
#include "ui/home/MissedRemindersBanner.h"
#include "ui/home/TemplateValidationBanner.h"
#include "ui/home/ValidationProgressOverlay.h"
#include "ui/home/model/HomeBanners.h"
#include "ui/home/model/HomeMatterSearch.h"
#include "ui/home/model/HomeWindowState.h"
#include "ui/home/model/InstitutionNotifications.h"
#include "ui/screen/ScreenContext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A section of the column: its content inside the outer padding the layout gives it.
QWidget *section(QWidget *content, int top, QWidget *parent)
{
    // The padding belongs to the holder, so hiding the content alone would leave a gap of `top`
    // pixels. Code that hides a section has to hide the holder returned here.
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    const int side = DesignTokens::spacing(SpaceToken::space300);
    layout->setContentsMargins(side, top, side, 0);
    layout->addWidget(content);
    return holder;
}

// The orange frame of the dashboard's two warnings, holding a symbol, the message and the banner's
// buttons in one row.
BannerCard *warningBanner(const QString &message, QHBoxLayout *&row, QWidget *parent)
{
    auto *card = new BannerCard(BannerSeverity::warning, DesignTokens::color(ColorToken::systemOrange), parent);
    // The row goes back to the caller through the reference, so that buttons can be added after
    // the message. The message has the stretch, which pushes those buttons to the right edge.
    row = new QHBoxLayout;
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    row->addWidget(
        DashboardParts::symbol(QStringLiteral("exclamationmark.triangle.fill"), ColorToken::systemOrange, card));
    auto *text = DashboardParts::label(message, DesignTokens::font(TypeToken::body, card->font(), QFont::DemiBold),
                                       DashboardParts::Ink{ColorToken::primary}, card);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

// The services held by reference or captured in callbacks must outlive the page, as must the
// screen context. The banner and search models are children of the page and go with it.
DashboardPage::DashboardPage(const Services &services, const ScreenContext &screens, QWidget *parent)
    : QWidget(parent), m_screens(screens),
      m_banners(new HomeBanners(
          HomeBanners::Services{
              .state = services.state,
              .home = services.home,
              .python = services.python,
              .search = services.search,
              .defaults = services.defaults,
              .openSettings = services.openSettings,
              .requestNotionSettings = [request = NotionSettingsRequest(services.defaults, services.hub,
                                                                        services.openSettings)] { request.request(); },
              .leadsAvailable = services.leadsAvailable,
              .hasMattersRoot = services.hasMattersRoot},
          this)),
      m_search(new HomeMatterSearch(
          HomeMatterSearch::Services{
              .search = services.search,
              .clock = screens.clock,
              .openFolder = [&home = services.home](const QString &folder) { home.openMatterFolder(folder); }},
          this)),
      m_refresh(services.refresh), m_scroll(new QScrollArea(this)), m_overlay(new ValidationProgressOverlay(this))
{
    setObjectName(QStringLiteral("dashboard.page"));
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::mainPage));
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    auto *content = new QWidget(m_scroll);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(
        DesignTokens::margins(SpaceToken::space0, SpaceToken::space200, SpaceToken::space0, SpaceToken::space0));
    auto *columnWidget = new QWidget(content);
    m_column = columnWidget;
    columnWidget->setMaximumWidth(DesignTokens::size(SizeToken::dashboardColumn));
    // The column takes the width up to its maximum; what is left goes to both sides alike.
    centring->addStretch(1);
    // The column's maximum serves as its stretch too, against 1 on each side, so a narrow page
    // loses almost nothing to the sides. With a maximum of 1060, a width of 1062 splits into 1,
    // 1060 and 1.
    centring->addWidget(columnWidget, DesignTokens::size(SizeToken::dashboardColumn));
    centring->addStretch(1);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, DesignTokens::spacing(SpaceToken::space250));
    column->setSpacing(0);

    const int bannerGap = DesignTokens::spacing(SpaceToken::space150);
    // Makes an empty place for a slot and adds it to the column at once, so the order of these
    // calls among the other sections fixes the order on screen. The place is stored under the
    // slot's enum value, which must stay below the size of kSlots: greeting goes to 0 and footer
    // to 4.
    const auto holder = [this, columnWidget, column](Slot slot, int top, int bottom) {
        auto *place = new QWidget(columnWidget);
        place->setObjectName(QStringLiteral("slot"));
        auto *layout = new QVBoxLayout(place);
        const int side = DesignTokens::spacing(SpaceToken::space300);
        layout->setContentsMargins(side, top, side, bottom);
        place->hide();                   // until a card fills it
        place->installEventFilter(this); // a card making its rows again
        m_slots[size_t(slot)] = place;
        column->addWidget(place);
    };
    holder(Slot::greeting, 0, 0);
    // Without the service no banner is made, and missedRemindersBanner() returns null.
    if (services.missedReminders) {
        m_missedRemindersBanner = new MissedRemindersBanner(
            *services.missedReminders, [&state = services.state](const QString &number) { state.openMatter(number); },
            screens, columnWidget);
        column->addWidget(bannerSlot(m_missedRemindersBanner, columnWidget));
    }
    // The member holds the padded section rather than the card, so that showBanners takes the gap
    // away together with the banner.
    m_engineBanner = section(makeEngineBanner(columnWidget), bannerGap, columnWidget);
    column->addWidget(m_engineBanner);
    m_mattersRootBanner = section(makeMattersRootBanner(columnWidget), bannerGap, columnWidget);
    column->addWidget(m_mattersRootBanner);
    if (TemplateManager *templates = services.templates) {
        m_templateValidationBanner =
            new TemplateValidationBanner([templates] { (void)templates->loadTemplates(); }, screens, columnWidget);
        // Failures known before the page was made raise no change signal for it, so they are
        // handed over here, before bannerSlot reads whether the banner is hidden.
        m_templateValidationBanner->setFailures(templates->templateValidationFailures());
        connect(templates, &TemplateManager::templateValidationFailuresChanged, m_templateValidationBanner,
                [banner = m_templateValidationBanner, templates] {
                    banner->setFailures(templates->templateValidationFailures());
                });
        column->addWidget(bannerSlot(m_templateValidationBanner, columnWidget));
    }
    holder(Slot::keyDates, bannerGap, 0);
    m_searchBlock = new HomeSearchBlock(*m_search, screens.motion, &screens.controls, columnWidget);
    column->addWidget(section(m_searchBlock, DesignTokens::spacing(SpaceToken::space250), columnWidget));
    holder(Slot::signalsGrid, DesignTokens::spacing(SpaceToken::space200), 0);
    holder(Slot::processingTimes, DesignTokens::spacing(SpaceToken::space200), 0);
    m_institutionCard = new InstitutionCard(
        services.institutions,
        [&state = services.state](const QString &number) { state.openMatter(number, MatterSection::institutions); },
        &screens.controls, columnWidget);
    QWidget *institutions = section(m_institutionCard, DesignTokens::spacing(SpaceToken::space200), columnWidget);
    column->addWidget(institutions);
    // On a page taller than its content this stretch takes the spare height and keeps the footer
    // at the bottom. It works because the scroll area below resizes its content to the viewport.
    column->addStretch(1);
    holder(Slot::footer, DesignTokens::spacing(SpaceToken::space300), 0);

    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the cards and their controls
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setBackgroundRole(QPalette::Window);
    content->setBackgroundRole(QPalette::Window);

    auto *layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(m_scroll, 0, 0);
    // The overlay shares the grid cell of the scroll area, so it lies over the column's lower edge
    // and moves nothing when it appears.
    layers->addWidget(m_overlay, 0, 0, Qt::AlignBottom);

    const auto showBanners = [this] {
        m_engineBanner->setVisible(m_banners->engineBannerShown());
        m_mattersRootBanner->setVisible(m_banners->mattersRootBannerShown());
    };
    connect(m_banners, &HomeBanners::engineBannerShownChanged, this, showBanners);
    connect(m_banners, &HomeBanners::mattersRootBannerShownChanged, this, showBanners);
    // The signals report changes alone, so the state at construction is applied by hand, here and
    // for the institutions card and the overlay below.
    showBanners();
    // The card hides itself while there is nothing to list; its padding goes with it.
    const auto showInstitutions = [institutions, &notifications = services.institutions] {
        institutions->setVisible(!notifications.summary().isEmpty());
    };
    // The holder is the receiver, so the connection ends with the widget that the lambda touches.
    connect(&services.institutions, &InstitutionNotifications::summaryChanged, institutions, showInstitutions);
    showInstitutions();
    connect(m_banners, &HomeBanners::validatingChanged, this, &DashboardPage::followValidation);
    connect(m_banners, &HomeBanners::validationProgressChanged, this, &DashboardPage::followValidation);
    followValidation();

    // Both the search model and the text box are told: the model keeps its own focus flag, while
    // the box takes the keyboard cursor.
    connect(&services.hub, &NotificationHub::focusDashboardSearch, this, [this] {
        m_search->setFocused(true);
        m_searchBlock->searchBox()->setFocus(Qt::OtherFocusReason);
    });
}

DashboardPage::~DashboardPage() = default;

QWidget *DashboardPage::bannerSlot(QWidget *banner, QWidget *parent)
{
    QWidget *holder = section(banner, DesignTokens::spacing(SpaceToken::space150), parent);
    // Asks isHidden rather than isVisible: while the page is being built nothing is visible yet,
    // and isVisible would hide every banner's slot.
    holder->setVisible(!banner->isHidden());
    const auto follow = [holder](bool present) { holder->setVisible(present); };
    // Each banner type declares its own presence signal, hence the casts. A banner of another type
    // would keep the visibility set above and not be followed.
    if (auto *missed = qobject_cast<MissedRemindersBanner *>(banner))
        connect(missed, &MissedRemindersBanner::presenceChanged, holder, follow);
    else if (auto *validation = qobject_cast<TemplateValidationBanner *>(banner))
        connect(validation, &TemplateValidationBanner::presenceChanged, holder, follow);
    return holder;
}

QWidget *DashboardPage::makeEngineBanner(QWidget *parent)
{
    QHBoxLayout *row = nullptr;
    BannerCard *card = warningBanner(QString::fromUtf8(HomeBanners::kEngineMessage), row, parent);
    card->setObjectName(QStringLiteral("dashboard.engineBanner"));
    QPushButton *retry = linkButton(QStringLiteral("Retry Setup…"), TypeToken::body, card);
    QToolButton *dismiss = DashboardParts::dismissButton(
        QStringLiteral("Dismiss until next launch"), QStringLiteral("Dismiss engine warning until next launch"), card);
    row->addWidget(retry);
    row->addWidget(dismiss);
    // The lambdas capture the model pointer rather than the page. The test controls call the model
    // directly, whereas the pointer goes through clicked; a change to either action has to be made
    // in both places.
    HomeBanners *banners = m_banners;
    TestRegisteredModifier::attach(
        retry, QStringLiteral("dashboard.engineBanner.retry"), TestControlKind::button,
        [banners] { banners->retryEngineSetup(); }, &m_screens.controls);
    TestRegisteredModifier::attach(
        dismiss, QStringLiteral("dashboard.engineBanner.dismiss"), TestControlKind::button,
        [banners] { banners->dismissEngineBanner(); }, &m_screens.controls);
    dismiss->setAccessibleName(QStringLiteral("Dismiss engine warning until next launch"));
    connect(retry, &QPushButton::clicked, banners, &HomeBanners::retryEngineSetup);
    connect(dismiss, &QToolButton::clicked, banners, &HomeBanners::dismissEngineBanner);
    return card;
}

QWidget *DashboardPage::makeMattersRootBanner(QWidget *parent)
{
    QHBoxLayout *row = nullptr;
    BannerCard *card = warningBanner(QString::fromUtf8(HomeBanners::kMattersRootMessage), row, parent);
    QPushButton *open = linkButton(QStringLiteral("Open Settings…"), TypeToken::body, card);
    open->setToolTip(QStringLiteral("Review the configured matters folder path"));
    row->addWidget(open);
    HomeBanners *banners = m_banners;
    // The card and its button are registered under separate names, and both open the same
    // settings.
    TestRegisteredModifier::attach(
        card, QStringLiteral("dashboard.mattersRootUnavailableBanner"), TestControlKind::action,
        [banners] { banners->openPathsSettings(); }, &m_screens.controls);
    TestRegisteredModifier::attach(
        open, QStringLiteral("dashboard.mattersRootUnavailableBanner.openSettings"), TestControlKind::button,
        [banners] { banners->openPathsSettings(); }, &m_screens.controls);
    connect(open, &QPushButton::clicked, banners, &HomeBanners::openPathsSettings);
    return card;
}

LeadsHintCard *DashboardPage::makeLeadsHintCard(QWidget *parent) const
{
    return new LeadsHintCard(*m_banners, &m_screens.controls, parent);
}

// Gives the card to the slot's holder, which takes it as a child and appears if it was still
// hidden. A second call for the same slot adds its card below the first instead of replacing it.
void DashboardPage::fill(Slot slot, QWidget *card)
{
    QWidget *place = m_slots[size_t(slot)];
    place->layout()->addWidget(card);
    place->show();
    orderTabStopsLater();
}

void DashboardPage::orderTabStops()
{
    // Cleared before the work, so that a request arriving during the pass schedules another one
    // instead of being lost.
    m_tabOrderPending = false;
    QList<QWidget *> parts;
    for (int index = 0; index < m_column->layout()->count(); ++index) {
        // The stretch in the column is a layout item without a widget and is skipped.
        if (QWidget *part = m_column->layout()->itemAt(index)->widget())
            parts.append(part);
    }
    FocusOrder::chain(parts);
}

void DashboardPage::orderTabStopsLater()
{
    // Gathers requests into one pass. If five slots are filled in one turn of the event loop, the
    // first call starts the timer and the other four find the flag set and return. The pass then
    // sees the column with all five cards in it.
    if (std::exchange(m_tabOrderPending, true))
        return;
    QTimer::singleShot(0, this, &DashboardPage::orderTabStops);
}

bool DashboardPage::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the slot holders alone. A layout request there means that a card's
    // contents may have changed, and new widgets join the end of the Tab order. The event itself
    // is passed on to the base class and is not swallowed here.
    if (event->type() == QEvent::LayoutRequest)
        orderTabStopsLater();
    return QWidget::eventFilter(watched, event);
}

QWidget *DashboardPage::slotHolder(Slot slot) const
{
    return m_slots[size_t(slot)];
}

void DashboardPage::startAfresh()
{
    // Results can be showing while the query is empty, so both are checked. An untouched search is
    // left alone.
    if (!m_search->query().isEmpty() || m_search->resultsVisible())
        m_search->clear();
    m_search->setFocused(false);
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->minimum());
    // Sent last, so that cards reacting to it find the search already reset and the column at its
    // top.
    emit startedAfresh();
}

void DashboardPage::followValidation()
{
    // Serves both validation signals and the first call from the constructor, so it sets
    // visibility and progress from the model each time. Raising the overlay keeps it above the
    // scroll area that shares its cell.
    m_overlay->setVisible(m_banners->validating());
    m_overlay->setProgress(m_banners->validationProgress());
    m_overlay->raise();
}

// Reports the page to the refresh object after a short timer, not from the event itself. The timer
// belongs to the page, so it is dropped if the page is destroyed first.
void DashboardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the taskbar is not the page coming on screen.
    if (!event->spontaneous()) {
        orderTabStopsLater();
        // On a turn of its own, after the show: the first refresh starts a good deal of work, and
        // the window's first paint should not wait for it.
        // A page hidden again before then never came on screen.
        QTimer::singleShot(std::chrono::milliseconds(1), Qt::PreciseTimer, this, [this] {
            if (isVisible())
                m_refresh.pageShown();
        });
    }
}

// Reports at once, unlike the show. A page hidden within that millisecond is therefore reported
// hidden without a pageShown for that visit.
void DashboardPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The window going to the taskbar leaves the page where it was.
    if (!event->spontaneous())
        m_refresh.pageHidden();
}
