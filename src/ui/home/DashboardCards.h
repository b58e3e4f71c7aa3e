#pragma once

#include <QString>

#include <functional>

class AppState;
class ApplicationActivation;
class Clipboard;
class CourtUpdateService;
class DashboardPage;
class DeadlineWatchService;
class DocumentActivityService;
class HomeWindowState;
class LRSUpdateService;
class TodayCardService;
class WeatherSource;
struct ScreenContext;
struct TaglinePicker;

// Fills a dashboard page's slots with the cards over the dashboard's services: the greeting, the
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
};

void fill(DashboardPage &page, const Services &services, const ScreenContext &screens);

} // namespace DashboardCards
