#include "SettingsFixture.h"

#include "ui/settings/NotionPane.h"
#include "ui/settings/model/NotionPaneModel.h"
#include "ui/settings/model/NotionTokenState.h"
#include "ui/settings/model/SettingsSaveFeedback.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class NotionPaneWidgetTest : public SettingsFixture
{
protected:
    QString text(const QString &id) const
    {
        const std::optional<TestControlEntry> entry = controls.entry(id);
        return entry && entry->access.read ? entry->access.read().text.value_or(QString()) : QString();
    }
    void invoke(const char *id) const
    {
        // A button the section has just made registers once it is shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return controls.entry(QLatin1String(id)).has_value(); }, 30'000)) << id;
        controls.entry(QLatin1String(id))->invoke();
    }
    NotionPane &showPane()
    {
        model->select(PreferenceSection::notion);
        SettingsView &shown = showView();
        auto *pane = qobject_cast<NotionPane *>(shown.currentPane());
        EXPECT_TRUE(pane);
        return *pane;
    }
};

TEST_F(NotionPaneWidgetTest, ATypedLinkStaysAsTypedUntilEditingEndsAndAPastedOneBecomesItsIdAtOnce)
{
    const QString id = QStringLiteral("0123456789abcdef0123456789ABCDEF");
    const QString link = QStringLiteral("https://www.notion.so/practice/Clients-") + id
        + QStringLiteral("?v=fedcba9876543210fedcba9876543210");
    NotionPane &pane = showPane();
    QLineEdit *clients = pane.databaseField(0);
    ASSERT_TRUE(clients);
    clients->setFocus();
    // Typed key by key: the id is stored as soon as it is in, and the rest of the link still lands
    // after it, as typed.
    QTest::keyClicks(clients, link);
    EXPECT_EQ(clients->text(), link);
    EXPECT_EQ(config->notionClientsDatabaseId(), id);
    QTest::keyClick(clients, Qt::Key_Return);
    EXPECT_EQ(clients->text(), id);
    EXPECT_EQ(clients->cursorPosition(), 32);
    m_shared.clock.advance(500ms);
    EXPECT_EQ(model->feedback().message(), QStringLiteral("Saved"));

    // Pasted over the field: its id at once.
    clients->selectAll();
    QApplication::clipboard()->setText(link);
    QTest::keyClick(clients, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(clients->text(), id);
    EXPECT_EQ(config->notionClientsDatabaseId(), id);

    // A value that is not an id is kept and the field says so.
    QLineEdit *matters = pane.databaseField(1);
    QTest::keyClicks(matters, QStringLiteral("x/../users"));
    const auto hint = pane.findChildren<QLabel *>();
    const bool hintShown = std::any_of(hint.begin(), hint.end(), [](const QLabel *label) {
        return label->isVisible() && label->text() == QString::fromUtf8(NotionPaneModel::kNotAnIdHint);
    });
    EXPECT_TRUE(hintShown);
}

TEST_F(NotionPaneWidgetTest, TheTokenFieldIsAPasswordFieldAndSaveTokenFollowsIt)
{
    NotionPane &pane = showPane();
    QLineEdit *token = pane.tokenField();
    EXPECT_EQ(token->echoMode(), QLineEdit::Password);
    const std::optional<TestControlEntry> save = controls.entry(QStringLiteral("prefs.notion.save_token"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled);
    QTest::keyClicks(token, QStringLiteral("secret_typed"));
    EXPECT_TRUE(controls.entry(QStringLiteral("prefs.notion.save_token"))->isEnabled);
    EXPECT_EQ(model->notionToken().text(), QStringLiteral("secret_typed"));
    // The typed token outlives the pane: it belongs to the window.
    EXPECT_TRUE(model->notionToken().isUnsaved());

    // Get Token, beside Save Token, is registered and opens the integrations page.
    const std::optional<TestControlEntry> getToken = controls.entry(QStringLiteral("prefs.notion.get_token"));
    ASSERT_TRUE(getToken);
    getToken->invoke();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().path(), QStringLiteral("/my-integrations"));
}

TEST_F(NotionPaneWidgetTest, TheLeadsDatabaseIsCreatedBesideTheClientsDatabaseFromTheSection)
{
    const QString clients = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString page = QStringLiteral("d6917e78-3212-444d-ae46-97499c021f2d");
    QFuture<KeychainService::VoidResult> stored = keychain.storeNotionToken(QStringLiteral("secret_leads"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, 30'000));
    config->setNotionClientsDatabaseId(clients);
    config->setNotionMattersDatabaseId(QStringLiteral("fedcba9876543210fedcba9876543210"));
    QJsonObject database = FakeNotionServer::fixtureObject(QStringLiteral("retrieve-database.response.json"));
    database.insert(
        QStringLiteral("parent"),
        QJsonObject{{QStringLiteral("type"), QStringLiteral("page_id")}, {QStringLiteral("page_id"), page}});
    notionServer.on(QStringLiteral("GET"), QStringLiteral("/databases/") + clients, FakeNotionServer::json(database));
    notionServer.on(QStringLiteral("POST"), QStringLiteral("/search"),
                    FakeNotionServer::json(
                        QJsonObject{{QStringLiteral("results"), QJsonArray{}}, {QStringLiteral("has_more"), false}}));
    notionServer.on(QStringLiteral("POST"), QStringLiteral("/databases"),
                    FakeNotionServer::fixture(QStringLiteral("create-database.response.json")));
    showPane();
    const QString status = QStringLiteral("prefs.leads.status");
    EXPECT_EQ(text(status), QStringLiteral("No Leads database configured"));

    // Paced requests wait on the clock: it moves on while the section waits.
    const auto reaches = [&](const QString &expected) {
        for (int step = 0; step < 100 && text(status) != expected; ++step) {
            if (!QTest::qWaitFor([&] { return text(status) == expected; }, 100))
                m_shared.clock.advance(50ms);
        }
        return text(status) == expected;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls.entry(QStringLiteral("prefs.leads.find_or_create"))->isEnabled; },
                                30'000));
    invoke("prefs.leads.find_or_create");
    ASSERT_TRUE(reaches(QStringLiteral("No existing Leads database found \u2014 ready to create one")));
    invoke("prefs.leads.create_new");
    ASSERT_TRUE(reaches(QStringLiteral("Leads database configured")));
    EXPECT_EQ(config->notionLeadsDatabaseId(), QStringLiteral("16cabc1e-edcd-8133-9437-ca311e3d2a58"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return controls.entry(QStringLiteral("prefs.leads.reconfigure")).has_value(); }, 30'000));
}

} // namespace
