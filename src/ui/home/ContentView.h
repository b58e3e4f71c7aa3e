#pragma once

#include "appmodel/SidebarDestination.h"
#include "ui/home/model/HomeActions.h"

#include <QFuture>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class AppState;
class AppWindows;
class CommandPaletteModel;
class FolderRevealer;
class HomeToolbar;
class HomeWindowState;
class MatterSearchService;
class MatterWorkspaceHost;
class QListView;
class QSplitter;
class QStackedWidget;
class QStandardItemModel;
class QVariantAnimation;
class RecentMattersService;
class QVBoxLayout;
class UserDefaults;
struct ScreenContext;

// The home window's content: a sidebar of destinations beside the detail column, which shows the
// chosen destination's page or, while a matter is open in the window, that matter's workspace (the
// sidebar folds away meanwhile, with motion unless reduced). Over its own HomeWindowState, which it
// owns; the toolbar it makes goes on the main window, and the command palette's model is its too. Each destination's
// page is built anew each time it is shown, from the factory registered for it (an empty titled page until one is),
// except the pages registered as kept, the matters table first among them: made on their first visit and kept while
// other pages show, they start afresh on each later one.
class ContentView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentView)

public:
    struct Services
    {
        AppState &state;
        AppWindows &windows;
        UserDefaults &defaults;
        MatterSearchService &matterSearch;
        FolderRevealer &revealer;
        RecentMattersService &recents;
        HomeActions::Seams actions = {};
        // Whether the palette offers New Lead; empty: it never does.
        std::function<QFuture<bool>()> newLeadAvailable = {};
    };

    using PageFactory = std::function<QWidget *(QWidget *parent)>;

    ContentView(const Services &services, const ScreenContext &screens, QWidget *parent = nullptr);
    ~ContentView() override;

    HomeWindowState &state() const { return *m_state; }
    HomeToolbar *toolbar() const { return m_toolbar; }
    // The command palette's state; its view lies over the whole window (the window makes it).
    CommandPaletteModel &palette() const { return *m_palette; }
    MatterWorkspaceHost &workspaceHost() const { return *m_workspace; }
    QListView *sidebar() const { return m_sidebar; }
    // The page of the current destination (null while a matter's workspace shows).
    QWidget *page() const { return m_page; }

    // The page of a destination (the dashboard, the leads list, the reference page); the matters
    // table is the home window's own, a kept page until another factory replaces it.
    void setPageFactory(SidebarDestination destination, PageFactory factory);
    // The page of a destination made on its first visit and kept while other pages show; `afresh`
    // readies it for each later visit as a page made anew would be. Replacing the factory takes
    // the kept page down.
    void setKeptPageFactory(SidebarDestination destination, PageFactory factory,
                            std::function<void(QWidget *page)> afresh);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct PageMaker
    {
        PageFactory make;
        std::function<void(QWidget *page)> afresh; // set for a kept page
        QPointer<QWidget> kept;
    };

    void setPageMaker(SidebarDestination destination, PageMaker maker);
    bool isKept(const QWidget *page) const;
    // The sidebar's symbols in the palette's text colour.
    void tintSymbols();
    void showDestination();
    void followWorkspace();
    void selectCurrentDestination();
    void foldSidebar(bool shown);
    QWidget *makePage(SidebarDestination destination, QWidget *parent);
    QWidget *makeMattersPage(QWidget *parent);

    Services m_services;
    const ScreenContext &m_screens;
    HomeWindowState *m_state;
    CommandPaletteModel *m_palette;
    HomeToolbar *m_toolbar;
    QSplitter *m_split;
    QListView *m_sidebar;
    QStandardItemModel *m_destinations;
    QStackedWidget *m_detail;
    QWidget *m_pageHolder;
    QVBoxLayout *m_pageLayout;
    QPointer<QWidget> m_page;
    MatterWorkspaceHost *m_workspace;
    QVariantAnimation *m_fold = nullptr;
    std::map<SidebarDestination, PageMaker> m_pageFactories;
};
