#include "FakeClock.h"
#include "TestEnvironment.h"

#include "app/MenuCommandModel.h"
#include "foundation/events/NotificationHub.h"
#include "foundation/settings/UserDefaults.h"
#include "foundation/testcontrol/TestControlRegistry.h"
#include "matters/RecentMattersService.h"

#include <QAbstractItemModelTester>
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
        model = std::make_unique<MenuCommandModel>(*recent, hub);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        MenuCommandModel *m = model.get();
        const auto note = [this](const QString &what) { return [this, what] { done.append(what); }; };
        QObject::connect(m, &MenuCommandModel::newMatterRequested, m, note(QStringLiteral("newMatter")));
        QObject::connect(m, &MenuCommandModel::newDocumentRequested, m, note(QStringLiteral("newDocument")));
        QObject::connect(m, &MenuCommandModel::openMatterFolderRequested, m,
                         [this](const std::optional<QString> &folder) {
                             done.append(QStringLiteral("open:") + folder.value_or(QStringLiteral("<ask>")));
                         });
        QObject::connect(m, &MenuCommandModel::commandPaletteRequested, m, note(QStringLiteral("palette")));
        QObject::connect(m, &MenuCommandModel::navigationRequested, m,
                         [this](const QString &destination) { done.append(QStringLiteral("go:") + destination); });
        QObject::connect(m, &MenuCommandModel::matterOpenFailed, m,
                         [this](const QString &message) { done.append(QStringLiteral("error:") + message); });
        QObject::connect(m, &MenuCommandModel::aboutRequested, m, note(QStringLiteral("about")));
        QObject::connect(m, &MenuCommandModel::helpRequested, m, note(QStringLiteral("help")));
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

TEST_F(MenuCommandModelTest, ItemsTitlesAndShortcutsInMenuBarOrder)
{
    QStringList rows;
    for (const MenuCommandModel::CommandInfo &info : MenuCommandModel::commands())
        rows.append(MenuCommandModel::menuTitle(info.menu) + QLatin1Char('|') + info.title + QLatin1Char('|')
                    + info.shortcut);
    EXPECT_EQ(rows,
              (QStringList{
                  QStringLiteral("Vellox Devoz|About Vellox Devoz|"),
                  QStringLiteral("File|New Matter...|Ctrl+N"),
                  QStringLiteral("File|New Document...|Ctrl+Shift+D"),
                  QStringLiteral("File|Open Matter...|Ctrl+O"),
                  QStringLiteral("File|Command Palette|Ctrl+K"),
                  QStringLiteral("Matter|Close Matter|Ctrl+W"),
                  QStringLiteral("Matter|Refresh Documents|Ctrl+R"),
                  QStringLiteral("Matter|Email Client|Ctrl+E"),
                  QStringLiteral("Go|Dashboard|Ctrl+1"),
                  QStringLiteral("Go|Matters|Ctrl+2"),
                  QStringLiteral("Go|Leads|Ctrl+3"),
                  QStringLiteral("Go|Reference|Ctrl+4"),
                  QStringLiteral("Help|Vellox Devoz Help|Ctrl+?"),
              }));
}

TEST_F(MenuCommandModelTest, StartUpSheetsAndTheWorkspaceDecideWhatIsEnabled)
{
    const QList<Command> fileAndGo{Command::NewMatter,      Command::NewDocument, Command::OpenMatter,
                                   Command::CommandPalette, Command::GoDashboard, Command::GoMatters,
                                   Command::GoLeads,        Command::GoReference};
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
        EXPECT_TRUE(model->isEnabled(Command::About) && model->isEnabled(Command::Help));
    }
    EXPECT_EQ(changed.size(), 3); // only real changes notify
    model->setWorkspaceShown(true);
    EXPECT_EQ(changed.size(), 3);

    // A disabled command does nothing.
    model->setStartupSheetShown(true);
    EXPECT_FALSE(model->trigger(Command::NewMatter));
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(MenuCommandModelTest, CommandsCallTheStateOrPostTheMatterRequests)
{
    model->setWorkspaceShown(true);
    QSignalSpy close(&hub, &NotificationHub::closeMatterRequest);
    QSignalSpy refresh(&hub, &NotificationHub::refreshMatterDocumentsRequest);
    QSignalSpy email(&hub, &NotificationHub::emailMatterClientRequest);
    for (const MenuCommandModel::CommandInfo &info : MenuCommandModel::commands())
        EXPECT_TRUE(model->trigger(info.command));
    EXPECT_EQ(done,
              (QStringList{QStringLiteral("about"), QStringLiteral("newMatter"), QStringLiteral("newDocument"),
                           QStringLiteral("open:<ask>"), QStringLiteral("palette"), QStringLiteral("go:dashboard"),
                           QStringLiteral("go:matters"), QStringLiteral("go:leads"), QStringLiteral("go:reference"),
                           QStringLiteral("help")}));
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
