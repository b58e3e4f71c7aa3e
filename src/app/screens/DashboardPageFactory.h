#pragma once

#include "foundation/text/TaglinePicker.h"
#include "ui/home/DashboardCards.h"
#include "ui/home/model/KeyDatesBriefing.h"
#include "ui/screen/DesktopClipboard.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class AppServices;
class AppState;
class ApplicationActivation;
class ContentView;
class DashboardPage;
class HomeRefresh;
class HomeLeadSheets;
class InstitutionNotifications;
class OpenLeadsTileViewModel;
class QWidget;
struct ScreenContext;

// Makes the main window's dashboard page on its first showing, over the services of the composition
// root; the home window keeps it, its cards following their services, and has it start afresh on each
// return. The page can also be made ahead of its first showing, a part at a time. Keeps what the
// page's own state does not hold for as long as the home window: the institution notifications, the
// application's activations, the refresh that tells a return to the dashboard from a first showing
// or a change, and the footer's taglines. A child of the home window's content.
class DashboardPageFactory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPageFactory)

public:
    struct Services
    {
        AppServices &services;
        AppState &state;
        const ScreenContext &screens;
        std::function<void()> openSettings;
        OpenLeadsTileViewModel &leadsTile; // the home window's, refreshed by the dashboard
        HomeLeadSheets &leadSheets;
        bool unitTestHost = false;
    };

    DashboardPageFactory(ContentView &home, const Services &services);
    ~DashboardPageFactory() override;

    // Registers this as the dashboard's page factory of its home, which makes the page at once if the
    // home shows the dashboard.
    void install();
    // While the home shows the dashboard and no page has been made yet, makes the next part of the
    // page ahead: first the page with its banners and its search, then the cards of each slot, top to
    // bottom, then what the search's first results need (see HomeSearchBlock::makeAhead), so that no
    // part holds the event loop up for long; true while parts are left. The page made ahead is the
    // one build() then gives, finished first if parts are still left.
    bool buildAhead();

    QWidget *build(QWidget *parent);

private:
    // How long after the application's activation its dashboard refresh starts: the next turn of the
    // event loop.
    static constexpr std::chrono::milliseconds kActivationDelay{1};
    // Made with the first page.
    HomeRefresh &refresh();
    std::function<QFuture<bool>()> leadsAvailable() const;
    // The page without its cards.
    DashboardPage *makePage(QWidget *parent);
    DashboardCards::Services cardServices();

    ContentView &m_home;
    Services m_services;
    ApplicationActivation *m_activation;
    InstitutionNotifications *m_institutions;
    HomeRefresh *m_refresh = nullptr;
    TaglinePicker m_taglines;
    DesktopClipboard m_clipboard;
    KeyDatesBriefingCache m_briefings;
    // The page made ahead, without a parent until build() gives it, and how many of its cards are in.
    QPointer<DashboardPage> m_ahead;
    int m_aheadCards = 0;
    bool m_built = false; // a page has been made (ahead or not)
};
