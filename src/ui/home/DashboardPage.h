#pragma once

#include "ui/home/model/HomeRefresh.h"

#include <QFuture>
#include <QWidget>

#include <array>
#include <functional>

class AppState;
class BannerCard;
class HomeBanners;
class HomeMatterSearch;
class HomeSearchBlock;
class HomeWindowState;
class InstitutionCard;
class InstitutionNotifications;
class LeadsHintCard;
class MatterSearchService;
class MissedRemindersBanner;
class MissedRemindersService;
class NotificationHub;
class PythonEnvironmentManager;
class QScrollArea;
class TemplateManager;
class TemplateValidationBanner;
class UserDefaults;
class ValidationProgressOverlay;
struct ScreenContext;

// The home window's Dashboard destination: one scrolling column, centred and never wider than
// 1060, of the greeting, the document engine and matters folder banners, the key dates, the matter
// search, the signals grid, the processing times, the institution notifications card and the
// footer (the cards made over the dashboard's services fill their slots), with the template
// validation bar laid over its bottom while a run lasts. Each time it comes on screen it tells the
// dashboard's refresh, which outlives the page (see HomeRefresh). "focusDashboardSearch" puts the
// cursor into the search box.
class DashboardPage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPage)

public:
    // The places in the column that cards made elsewhere fill, top to bottom.
    enum class Slot {
        greeting,
        keyDates,
        signalsGrid,
        processingTimes,
        footer,
    };
    static constexpr std::array kSlots{Slot::greeting, Slot::keyDates, Slot::signalsGrid, Slot::processingTimes,
                                       Slot::footer};

    struct Services
    {
        HomeWindowState &home;
        AppState &state;
        MatterSearchService &search;
        PythonEnvironmentManager &python;
        UserDefaults &defaults;
        NotificationHub &hub;
        InstitutionNotifications &institutions;
        HomeRefresh &refresh;
        std::function<void()> openSettings;
        std::function<QFuture<bool>()> leadsAvailable;
        std::function<bool()> hasMattersRoot; // for the New Lead button
        // The sources of the missed-reminders and template-validation banners; none: no banner.
        MissedRemindersService *missedReminders = nullptr;
        TemplateManager *templates = nullptr;
    };

    DashboardPage(const Services &services, const ScreenContext &screens, QWidget *parent = nullptr);
    ~DashboardPage() override;

    HomeBanners &banners() const { return *m_banners; }
    HomeMatterSearch &search() const { return *m_search; }
    HomeSearchBlock *searchBlock() const { return m_searchBlock; }
    QWidget *engineBanner() const { return m_engineBanner; }
    QWidget *mattersRootBanner() const { return m_mattersRootBanner; }
    InstitutionCard *institutionCard() const { return m_institutionCard; }
    MissedRemindersBanner *missedRemindersBanner() const { return m_missedRemindersBanner; }
    TemplateValidationBanner *templateValidationBanner() const { return m_templateValidationBanner; }
    ValidationProgressOverlay *validationOverlay() const { return m_overlay; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The leads hint for the leads slot, over this page's banners.
    LeadsHintCard *makeLeadsHintCard(QWidget *parent) const;
    // Puts `card` into `slot`, which shows from then on.
    void fill(Slot slot, QWidget *card);
    QWidget *slotHolder(Slot slot) const;
    // Readies the kept page for another visit as a new page would be: the search empty, the column
    // scrolled to its top, and the cards told (startedAfresh) to put back what they change on screen.
    void startAfresh();

signals:
    void startedAfresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Cards fill their places, and make their rows again, after the page is made (each joining the
    // window's Tab order at its end): Tab reads the column from the top down again.
    void orderTabStops();
    void orderTabStopsLater();
    QWidget *makeEngineBanner(QWidget *parent);
    QWidget *makeMattersRootBanner(QWidget *parent);
    // The banner in its slot, which takes space only while the banner is present.
    QWidget *bannerSlot(QWidget *banner, QWidget *parent);
    void followValidation();

    const ScreenContext &m_screens;
    HomeBanners *m_banners;
    HomeMatterSearch *m_search;
    HomeRefresh &m_refresh;
    QScrollArea *m_scroll;
    QWidget *m_column = nullptr;
    bool m_tabOrderPending = false;
    HomeSearchBlock *m_searchBlock = nullptr;
    QWidget *m_engineBanner = nullptr;
    QWidget *m_mattersRootBanner = nullptr;
    InstitutionCard *m_institutionCard = nullptr;
    MissedRemindersBanner *m_missedRemindersBanner = nullptr;
    TemplateValidationBanner *m_templateValidationBanner = nullptr;
    ValidationProgressOverlay *m_overlay;
    std::array<QWidget *, kSlots.size()> m_slots{}; // by Slot
};
