/*
 * Sets up a test's world for showing a ReferenceView without reaching a real browser, file manager
 * or system clipboard. SetUp builds the configuration and, on it, the matter search; open() then
 * makes the tool state if there is none and shows a view over it, both running on the fakes held
 * as members. Tests put matters into the search with index() and look up widgets with control(),
 * which needs open() to have run first. TearDown takes the objects apart from the view back to the
 * configuration.
 */
#pragma once

#include "FakeClock.h"
#include "FakeDialogService.h"
#include "TestEnvironment.h"

#include "estate/InvoiceScreedEditorViewModel.h"
#include "estatelib/DataBundle.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/FolderRevealer.h"
#include "matters/MatterSearchService.h"
#include "matters/MatterSpotlightIndexer.h"
#include "platform/Clipboard.h"
#include "platform/UrlOpener.h"
#include "ui/design/MotionPreference.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/ProbateCostsViewModel.h"
#include "ui/estate/model/ReferenceToolState.h"
#include "ui/estate/reference/ReferenceView.h"
#include "ui/screen/ScreenContext.h"
#include "ui/screen/SheetHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QUrl>

#include <memory>
#include <optional>

// The Reference page over the home window's kind of tool state, on a screen context of fakes, with a
// matter index filled by hand. The processing times tool shows a plain stand-in card.
class ReferencePageTest : public TempFolderTest
{
protected:
    // Reports success and drops the address, so a link clicked in a test opens nothing.
    class NoOpener final : public UrlOpener
    {
    public:
        bool openUrl(const QUrl &) override { return true; }
    };

    // Keeps just the latest copied text: a second copy replaces the first.
    class RecordingClipboard final : public Clipboard
    {
    public:
        void setText(const QString &copied) override { text = copied; }
        QString text;
    };

    class SilentIndexer final : public MatterSpotlightIndexer
    {
    public:
        void refresh(const QList<MatterSearchResult> &) override { }
    };

    void SetUp() override
    {
        TempFolderTest::SetUp();
        config = std::make_unique<ConfigurationService>(path(QStringLiteral("AppSupport")),
                                                        ConfigurationEnvironment{.unitTestHost = false});
        search = std::make_unique<MatterSearchService>(*config, MatterMetadataSource::metadataFile(), indexer);
    }

    void TearDown() override
    {
        // Users go before what they were handed: the view was given *tools and *search, and the
        // search *config.
        view.reset();
        tools.reset();
        search.reset();
        config.reset();
        TempFolderTest::TearDown();
    }

    // The tool state the home window keeps; `feeBundle` stands in for the shipped fee tables.
    void makeTools(std::optional<DataBundle> feeBundle = std::nullopt)
    {
        // The factories capture feeBundle by copy, since the parameter is gone once makeTools
        // returns.
        tools = std::make_unique<ReferenceToolState>(ReferenceToolState::Factories{
            .costs =
                [this, feeBundle] {
                    // value_or evaluates its argument either way, so dataPackageBundle() runs even
                    // when a test passes its own bundle.
                    return ProbateCostsViewModel::make({clock, dialogs, defaults()},
                                                       feeBundle.value_or(dataPackageBundle()));
                },
            .intestacy =
                [this] {
                    return std::make_unique<IntestacyDistributionViewModel>(
                        IntestacyDistributionViewModel::Services{clock, dialogs, defaults(), {}, nullptr});
                },
            .screedEditor =
                [this] {
                    return std::make_unique<InvoiceScreedEditorViewModel>(
                        InvoiceScreedEditorViewModel::Services{.hub = hub, .clock = clock},
                        path(QStringLiteral("templates")), std::nullopt);
                }});
    }

    // A new page, as the home window makes one each time the destination is shown.
    ReferenceView &open()
    {
        // A test that wants its own fee tables calls makeTools first. Later calls keep the same
        // tools, so what they hold carries over from one page to the next.
        if (!tools)
            makeTools();
        // Without this the new page would be built while the old one still existed. A reference
        // from an earlier open() dangles from here on.
        view.reset();
        view = std::make_unique<ReferenceView>(
            ReferenceView::Services{.tools = *tools,
                                    .clipboard = clipboard,
                                    .matterSearch = *search,
                                    .folders = revealer,
                                    .processingTimes = [](QWidget *parent) -> QWidget * {
                                        return new QLabel(QStringLiteral("NSW Processing Times"), parent);
                                    }},
            screen);
        view->resize(1100, 900);
        view->show();
        return *view;
    }

    // Widgets replaced on a redraw go once the events they wait for have run.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Settles first so that a widget already replaced, but still waiting for deletion, is not
    // found under the same object name. Gives null when no descendant has both the name and the
    // type.
    template <typename Widget = QWidget>
    Widget *control(const QString &id) const
    {
        settle();
        return view->findChild<Widget *>(id);
    }

    void index(const QString &type, bool finalised = false)
    {
        MatterSearchResult result;
        // A fresh id each time keeps two matters of the same type apart, in the id and in the
        // folder path made from it.
        result.id = QUuid::createUuid();
        result.folderURL = path(QStringLiteral("matters/") + result.id.toString(QUuid::WithoutBraces));
        result.matterType = type;
        result.isFinalised = finalised;
        search->upsert(result);
    }

    // A day on which both shipped fee schedules are in force (Monday 1 June 2026 in Sydney).
    FakeClock clock{QDateTime(QDate(2026, 6, 1), QTime(2, 0), Qt::UTC)};
    FakeDialogService dialogs;
    NotificationHub hub;
    RecordingClipboard clipboard;
    SilentIndexer indexer;
    // Calls done(true) before returning, so a reveal succeeds at once and no file manager is
    // involved.
    FolderRevealer revealer{{}, [](const QStringList &, QObject *, std::function<void(bool)> done) { done(true); }};
    TestControlRegistry controls{true, clock};
    MotionPreference motion;
    NoOpener opener;
    SheetHost sheets;
    // Declared after the members it is built from, as members are initialised in the order they
    // are declared.
    ScreenContext screen{controls, motion, clock, dialogs, opener, sheets};
    // Held by pointer because they are built in SetUp, once the base class has been set up, and
    // not with the fixture itself.
    std::unique_ptr<ConfigurationService> config;
    std::unique_ptr<MatterSearchService> search;
    std::unique_ptr<ReferenceToolState> tools;
    std::unique_ptr<ReferenceView> view;
};
