#pragma once

#include "ui/home/DashboardPage.h"
#include "ui/home/OpenLeadsTile.h"

#include <QString>

#include <functional>

class AppState;
class ApplicationActivation;
class Clipboard;
class CourtUpdateService;
class DeadlineWatchService;
class DocumentActivityService;
class FolderRevealer;
class HomeBanners;
class HomeWindowState;
class KeyDatesBriefingCache;
class LRSUpdateService;
class MatterSearchService;
class OpenLeadsTileViewModel;
class QPushButton;
class QWidget;
class RecentMattersService;
class RecentNotionMattersService;
class TodayCardService;
class WeatherSource;
class WhatsNewStore;
struct ScreenContext;
struct TaglinePicker;

// Fills a dashboard page's slots with the cards over the dashboard's services: the greeting (with the
// What's New button at the row's end), the
// key dates, the signals grid (the leads slot and the recent matters column), the processing times
// and the footer. Their models are the page's.
namespace DashboardCards {

struct Services
{
    TodayCardService &today;
    DeadlineWatchService &deadlines;
    CourtUpdateService &court;
    LRSUpdateService &landRegistry;
    DocumentActivityService &activity;
    HomeWindowState &home;
    AppState &state;
    ApplicationActivation &activation;
    Clipboard &clipboard;
    TaglinePicker &taglines;              // outlives the page, so a new page's tagline is a fresh one
    WeatherSource *weather = nullptr;     // none: the greeting has no weather
    std::function<QString()> displayName; // the user's display name as it is now
    std::function<void()> openSettings;
    // The open leads tile of the leads slot, shown while leads can be read; none: the hint alone.
    OpenLeadsTileViewModel *leadsTile = nullptr;
    OpenLeadsTile::Actions leadsActions = {};
    // The New Lead button of the search row, shown while leads can be read and a matters root is set.
    std::function<void()> newLead = {};
    // The recent matters column over these; without the first three the column stays empty.
    RecentMattersService *recents = nullptr;
    MatterSearchService *search = nullptr;
    FolderRevealer *revealer = nullptr;
    RecentNotionMattersService *registerRows = nullptr; // none: no register rows
    // The release notes behind the greeting row's What's New button; none: no button.
    WhatsNewStore *whatsNew = nullptr;
    // The key dates' last briefing, kept across pages; none: each page places the dates afresh.
    KeyDatesBriefingCache *briefings = nullptr;
};

// Fills every slot of `page`, top to bottom.
void fill(DashboardPage &page, const Services &services, const ScreenContext &screens);
// Fills `slot` alone, so that a page can be made a slot at a time; each slot once. The signals grid's
// part also puts the New Lead button into the search row.
void fill(DashboardPage &page, DashboardPage::Slot slot, const Services &services, const ScreenContext &screens);

// The search row's New Lead button, with its Ctrl+Shift+P, both there only while `banners` offer it.
QPushButton *newLeadButton(HomeBanners &banners, const std::function<void()> &newLead, const ScreenContext &screens,
                           QWidget *parent);

} // namespace DashboardCards
