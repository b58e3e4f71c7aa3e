/*
 * Builds the home window from the bottom up for tests: settings, matter index, recents and
 * revealer first, then a bare window with its screen context, and the content view when a test
 * first asks for it. The content view is handed references to these services, so they have to
 * outlive it. Tests put matters into the index by hand, then press or type through the control
 * registry, which is shared with the window's parts through the screen context.
 */
#pragma once

#include "AppStateFixture.h"
#include "HomeTestDoubles.h"

#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "matters/RecentMattersService.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/home/ContentView.h"
#include "ui/home/HomeToolbar.h"
#include "ui/screen/WindowScreenContext.h"

#include <QMainWindow>
#include <QWidget>

#include <memory>

// The home window's parts over an application state with fake services: a window with its screen
// context (test controls on, motion reduced), a matter index filled by hand and a revealer that
// records what it is asked to show.
class HomeWindowFixture : public AppStateFixture
{
protected:
    class SilentIndexer final : public MatterSpotlightIndexer
    {
    public:
        void refresh(const QList<MatterSearchResult> &) override { }
    };

    void SetUp() override
    {
        AppStateFixture::SetUp();
        motion.setReduceMotion(true);
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = false});
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
        recents = std::make_unique<RecentMattersService>(defaults(), hub, clock);
        // Both callbacks report success. The second calls done before it returns, so the answer to
        // a reveal needs no turn of the event loop.
        revealer = std::make_unique<FolderRevealer>(
            [](const QUrl &) { return true; },
            [this](const QStringList &uris, QObject *, std::function<void(bool)> done) {
                revealed.append(uris);
                done(true);
            });
        window = std::make_unique<QMainWindow>();
        window->resize(1200, 800);
        screens = std::make_unique<WindowScreenContext>(
            WindowScreenContext::Shared{.controls = controls, .motion = motion, .clock = clock, .urlOpener = opener});
        screens->attach(window.get());
        start();
    }

    void TearDown() override
    {
        // The window goes first because it deletes the content view, which was given references to
        // the services and the screen context. The search goes before the configuration it was
        // built on.
        window.reset();
        screens.reset();
        revealer.reset();
        recents.reset();
        search.reset();
        config.reset();
        AppStateFixture::TearDown();
    }

    // Built on the first call, so a test can fill the index beforehand; later calls return the
    // same view. The window takes ownership through setCentralWidget.
    ContentView &home()
    {
        if (!content) {
            content = new ContentView(ContentView::Services{.state = state(),
                                                            .windows = *this,
                                                            .defaults = defaults(),
                                                            .matterSearch = *search,
                                                            .revealer = *revealer,
                                                            .recents = *recents},
                                      screens->context());
            window->setCentralWidget(content);
            window->addToolBar(content->toolbar());
            window->show();
            settle();
        }
        return *content;
    }

    // A registered control's invoke, or its typing (a line edit's), as the control socket does them.
    bool invoke(const QString &id) const
    {
        // The entry is a copy held here, so the callback stays alive even if running it changes
        // the registry. An unknown id, or a control without this callback, gives false.
        const std::optional<TestControlEntry> entry = controls.entry(id);
        if (!entry || !entry->invoke)
            return false;
        entry->invoke();
        return true;
    }
    bool type(const QString &id, const QString &text) const
    {
        const std::optional<TestControlEntry> entry = controls.entry(id);
        if (!entry || !entry->access.type)
            return false;
        entry->access.type(text);
        return true;
    }

    // Each call makes a new id, so the same number given twice yields two matters with different
    // ids. The number also names the folder: 2025-00001 gives Matters/2025-00001.
    MatterSearchResult indexed(const QString &number, const QString &clients)
    {
        MatterSearchResult matter;
        matter.id = QUuid::createUuid();
        matter.matterNumber = number;
        matter.clientNames = clients;
        matter.matterType = QStringLiteral("Wills");
        matter.folderURL = path(QStringLiteral("Matters/") + number);
        search->upsert(matter);
        search->setHasFinishedInitialIndex(true);
        return matter;
    }

    SilentIndexer indexer;
    NotificationHub hub;
    MotionPreference motion;
    NoUrlOpener opener;
    TestControlRegistry controls{true, clock};
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<RecentMattersService> recents;
    std::unique_ptr<FolderRevealer> revealer;
    // One flat list: the texts of successive requests are appended one after another, with no mark
    // between requests.
    QStringList revealed;
    std::unique_ptr<WindowScreenContext> screens;
    std::unique_ptr<QMainWindow> window;
    // Dangles once the window has been reset.
    ContentView *content = nullptr; // the window's
};
