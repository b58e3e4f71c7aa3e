#include "FakeClock.h"
#include "TestEnvironment.h"

#include "appmodel/MenuCommandModel.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/RecentMattersService.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <QSet>
#include <QSignalSpy>

namespace {

using Command = MenuCommandModel::Command;

class MenuCommandModelTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        recent = std::make_unique<RecentMattersService>(defaults(), hub, clock);
        model = std::make_unique<MenuCommandModel>(MenuCommandModel::Services{.recent = *recent, .hub = hub});
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        MenuCommandModel *m = model.get();
        const auto note = [this](const QString &what) { return [this, what] { done.append(what); }; };
        QObject::connect(m, &MenuCommandModel::newMatterRequested, m, note(QStringLiteral("newMatter")));
        QObject::connect(m, &MenuCommandModel::newDocumentRequested, m, note(QStringLiteral("newDocument")));
        QObject::connect(m, &MenuCommandModel::testTemplatesRequested, m, note(QStringLiteral("testTemplates")));
        QObject::connect(m, &MenuCommandModel::openMatterFolderRequested, m,
                         [this](const std::optional<QString> &folder) {
                             done.append(QStringLiteral("open:") + folder.value_or(QStringLiteral("<ask>")));
                         });
        QObject::connect(m, &MenuCommandModel::commandPaletteRequested, m, note(QStringLiteral("palette")));
        QObject::connect(m, &MenuCommandModel::navigationRequested, m,
                         [this](const QString &destination) { done.append(QStringLiteral("go:") + destination); });
        QObject::connect(m, &MenuCommandModel::matterOpenFailed, m,
                         [this](const QString &message) { done.append(QStringLiteral("error:") + message); });
        QObject::connect(m, &MenuCommandModel::preferencesRequested, m, note(QStringLiteral("preferences")));
        QObject::connect(m, &MenuCommandModel::quitRequested, m, note(QStringLiteral("quit")));
        QObject::connect(m, &MenuCommandModel::aboutRequested, m, note(QStringLiteral("about")));
        QObject::connect(m, &MenuCommandModel::helpRequested, m, note(QStringLiteral("help")));
        QObject::connect(m, &MenuCommandModel::checkForUpdatesRequested, m, note(QStringLiteral("checkForUpdates")));
    }
    void TearDown() override
    {
        tester.reset();
        model.reset();
        recent.reset();
        TempFolderTest::TearDown();
    }
    RecentMatter entry(const QString &number, const QString &client, const QString &title, const QString &folder)
    {
        RecentMatter made;
        made.id = QUuid::createUuid();
        made.matterNumber = number;
        made.clientName = client;
        made.matterTitle = title;
        made.folderPath = folder;
        made.lastOpenedDate = clock.now();
        return made;
    }

    FakeClock clock;
    NotificationHub hub;
    std::unique_ptr<RecentMattersService> recent;
    std::unique_ptr<MenuCommandModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QStringList done;
};

// The desktop's order, File, Edit, Go, Matter, Help, each menu and item with a mnemonic of its own
// within its menu, and the standard keys: Preferences Ctrl+, under Edit, Quit Ctrl+Q under File,
// Help F1 and About under Help.
TEST_F(MenuCommandModelTest, MenusAndItemsInTheDesktopsOrderWithMnemonicsAndShortcuts)
{
    // The letter after "&" in `title`, unused so far among `keys`.
    const auto takeKey = [](QSet<QChar> &keys, const QString &title) {
        const qsizetype marker = title.indexOf(QLatin1Char('&'));
        if (marker < 0 || marker + 1 >= title.size() || keys.contains(title.at(marker + 1).toLower()))
            return false;
        keys.insert(title.at(marker + 1).toLower());
        return true;
    };
    QStringList bar;
    QSet<QChar> barKeys;
    for (MenuCommandModel::Menu menu : MenuCommandModel::kMenus) {
        bar.append(MenuCommandModel::menuTitle(menu) + QLatin1Char('|') + MenuCommandModel::menuId(menu));
        EXPECT_TRUE(takeKey(barKeys, MenuCommandModel::menuTitle(menu)));
    }
    EXPECT_EQ(bar,
              (QStringList{QStringLiteral("&File|menu.file"), QStringLiteral("&Edit|menu.edit"),
                           QStringLiteral("&Go|menu.go"), QStringLiteral("&Matter|menu.matter"),
                           QStringLiteral("&Help|menu.help")}));

    QStringList rows;
    QHash<int, QSet<QChar>> keys;
    int previousMenu = -1;
    for (const MenuCommandModel::CommandInfo &info : MenuCommandModel::commands()) {
        EXPECT_GE(int(info.menu), previousMenu) << info.id.toStdString(); // grouped in bar order
        previousMenu = int(info.menu);
        rows.append(MenuCommandModel::menuTitle(info.menu) + QLatin1Char('|')
                    + (info.separatorBefore ? QStringLiteral("---|") : QString()) + info.title + QLatin1Char('|')
                    + info.shortcut + QLatin1Char('|') + info.id);
        EXPECT_TRUE(takeKey(keys[int(info.menu)], info.title)) << info.id.toStdString();
    }
    // Open Recent, the one submenu, shares the File menu's keys.
    EXPECT_TRUE(takeKey(keys[int(MenuCommandModel::Menu::File)], QLatin1String(MenuCommandModel::kOpenRecent)));
    EXPECT_EQ(rows,
              (QStringList{
                  QStringLiteral("&File|New &Matter...|Ctrl+N|menu.file.new_matter"),
                  QStringLiteral("&File|New &Document...|Ctrl+Shift+D|menu.file.new_document"),
                  QStringLiteral("&File|&Test Templates...||menu.file.test_templates"),
                  QStringLiteral("&File|---|&Open Matter...|Ctrl+O|menu.file.open_matter"),
                  QStringLiteral("&File|---|Command &Palette|Ctrl+K|menu.file.command_palette"),
                  QStringLiteral("&File|---|&Quit|Ctrl+Q|menu.app.quit"),
                  QStringLiteral("&Edit|&Preferences|Ctrl+,|menu.app.settings"),
                  QStringLiteral("&Go|&Dashboard|Ctrl+1|menu.go.dashboard"),
                  QStringLiteral("&Go|&Matters|Ctrl+2|menu.go.matters"),
                  QStringLiteral("&Go|&Leads|Ctrl+3|menu.go.leads"),
                  QStringLiteral("&Go|&Reference|Ctrl+4|menu.go.reference"),
                  QStringLiteral("&Matter|&Close Matter|Ctrl+W|menu.matter.close_matter"),
                  QStringLiteral("&Matter|&Refresh Documents|Ctrl+R|menu.matter.refresh_documents"),
                  QStringLiteral("&Matter|&Email Client|Ctrl+E|menu.matter.email_client"),
                  QStringLiteral("&Help|Vellox Devoz &Help|F1|menu.help.help"),
                  QStringLiteral("&Help|---|Check for &Updates\u2026||menu.help.check_for_updates"),
                  QStringLiteral("&Help|---|&About Vellox Devoz||menu.app.about"),
              }));
}

TEST_F(MenuCommandModelTest, StartUpSheetsAndTheWorkspaceDecideWhatIsEnabled)
{
    const QList<Command> fileAndGo{Command::NewMatter,  Command::NewDocument,    Command::TestTemplates,
                                   Command::OpenMatter, Command::CommandPalette, Command::GoDashboard,
                                   Command::GoMatters,  Command::GoLeads,        Command::GoReference};
    const QList<Command> matter{Command::CloseMatter, Command::RefreshDocuments, Command::EmailClient};
    QSignalSpy changed(model.get(), &MenuCommandModel::enablementChanged);

    struct Case
    {
        bool sheet;
        bool workspace;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
        model->setStartupSheetShown(c.sheet);
        model->setWorkspaceShown(c.workspace);
        for (Command command : fileAndGo)
            EXPECT_EQ(model->isEnabled(command), !c.sheet) << MenuCommandModel::info(command).title.toStdString();
        for (Command command : matter)
            EXPECT_EQ(model->isEnabled(command), c.workspace) << MenuCommandModel::info(command).title.toStdString();
        EXPECT_EQ(model->isOpenRecentEnabled(), !c.sheet);
        for (Command command : {Command::Quit, Command::Preferences, Command::Help, Command::About})
            EXPECT_TRUE(model->isEnabled(command)) << MenuCommandModel::info(command).title.toStdString();
    }
    EXPECT_EQ(changed.size(), 3); // only real changes notify
    model->setWorkspaceShown(true);
    EXPECT_EQ(changed.size(), 3);

    // Check for Updates… follows whether the updater can start a check, whatever else is shown.
    EXPECT_FALSE(model->isEnabled(Command::CheckForUpdates));
    model->setCanCheckForUpdates(true);
    EXPECT_TRUE(model->isEnabled(Command::CheckForUpdates));
    model->setCanCheckForUpdates(false);
    EXPECT_FALSE(model->trigger(Command::CheckForUpdates));

    // A disabled command does nothing.
    model->setStartupSheetShown(true);
    EXPECT_FALSE(model->trigger(Command::NewMatter));
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(MenuCommandModelTest, CommandsCallTheStateOrPostTheMatterRequests)
{
    model->setWorkspaceShown(true);
    model->setCanCheckForUpdates(true);
    QSignalSpy close(&hub, &NotificationHub::closeMatterRequest);
    QSignalSpy refresh(&hub, &NotificationHub::refreshMatterDocumentsRequest);
    QSignalSpy email(&hub, &NotificationHub::emailMatterClientRequest);
    for (const MenuCommandModel::CommandInfo &info : MenuCommandModel::commands())
        EXPECT_TRUE(model->trigger(info.command));
    EXPECT_EQ(done,
              (QStringList{QStringLiteral("newMatter"), QStringLiteral("newDocument"), QStringLiteral("testTemplates"),
                           QStringLiteral("open:<ask>"), QStringLiteral("palette"), QStringLiteral("quit"),
                           QStringLiteral("preferences"), QStringLiteral("go:dashboard"), QStringLiteral("go:matters"),
                           QStringLiteral("go:leads"), QStringLiteral("go:reference"), QStringLiteral("help"),
                           QStringLiteral("checkForUpdates"), QStringLiteral("about")}));
    EXPECT_EQ(close.size(), 1);
    EXPECT_EQ(refresh.size(), 1);
    EXPECT_EQ(email.size(), 1);
}

TEST_F(MenuCommandModelTest, OpenRecentTitlesOpensAndClears)
{
    EXPECT_EQ(model->rowCount(), 0); // the menu shows "No Recent Matters"
    struct Case
    {
        const char *client;
        const char *title;
        const char *expected;
    };
    const Case cases[] = {{"Pia Ashby", "Estate of X", "2026-00001 — Pia Ashby"},
                          {"", "Estate of X", "2026-00001 — Estate of X"},
                          {"", "", "2026-00001"}};
    for (const Case &c : cases)
        EXPECT_EQ(MenuCommandModel::recentMenuTitle(
                      entry(QStringLiteral("2026-00001"), QString::fromUtf8(c.client), QString::fromUtf8(c.title), {})),
                  QString::fromUtf8(c.expected));

    QDir().mkpath(path(QStringLiteral("Matters/2026-00002 - Lee")));
    const RecentMatter present = entry(QStringLiteral("2026-00002"), QStringLiteral("Lee"), {},
                                       path(QStringLiteral("Matters/2026-00002 - Lee")));
    const RecentMatter gone =
        entry(QStringLiteral("2026-00003"), {}, {}, path(QStringLiteral("Matters/2026-00003 - Gone")));
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    recent->setRecentMatters({present, gone});
    EXPECT_EQ(resets.size(), 1);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0).data().toString(), QStringLiteral("2026-00002 — Lee"));
    EXPECT_EQ(model->index(1).data(MenuCommandModel::IdRole).toUuid(), gone.id);

    model->openRecentMatter(present.id);
    model->openRecentMatter(gone.id);
    EXPECT_EQ(done,
              (QStringList{QStringLiteral("open:") + present.folderPath,
                           QStringLiteral("error:The folder for matter 2026-00003 can't be found. It may have "
                                          "been moved, renamed, or deleted.")}));
    EXPECT_EQ(recent->recentMatters().size(), 2); // the missing entry stays

    recent->pin(present);
    model->clearRecentMatters();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(resets.size(), 2);
    EXPECT_EQ(recent->pinnedMatters().size(), 1);
    RecentMattersService reloaded(defaults(), hub, clock);
    EXPECT_TRUE(reloaded.recentMatters().isEmpty());
}

TEST_F(MenuCommandModelTest, MenuItemsRegisterWithTheAutomationHooksAndFollowEnablement)
{
    TestControlRegistry off(false, clock);
    model->registerControls(off);
    EXPECT_TRUE(off.entries().isEmpty());

    TestControlRegistry registry(true, clock);
    model->registerControls(registry);
    EXPECT_EQ(registry.entries().size(), MenuCommandModel::commands().size() + 1);
    const auto closeMatter = registry.entry(QStringLiteral("menu.matter.close_matter"));
    ASSERT_TRUE(closeMatter.has_value());
    EXPECT_EQ(closeMatter->kind, TestControlKind::menuItem);
    EXPECT_FALSE(closeMatter->isEnabled);
    model->setWorkspaceShown(true);
    EXPECT_TRUE(registry.entry(QStringLiteral("menu.matter.close_matter"))->isEnabled);

    registry.entry(QStringLiteral("menu.go.leads"))->invoke();
    EXPECT_EQ(done, QStringList{QStringLiteral("go:leads")});
}

} // namespace
