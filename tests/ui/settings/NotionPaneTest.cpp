#include "SettingsFixture.h"

#include "ui/settings/NotionPane.h"
#include "ui/settings/model/NotionPaneModel.h"
#include "ui/settings/model/NotionTokenState.h"
#include "ui/settings/model/SettingsSaveFeedback.h"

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
    NotionPane &showPane()
    {
        model->select(PreferenceSection::notion);
        SettingsView &shown = showView();
        auto *pane = qobject_cast<NotionPane *>(shown.currentPane());
        EXPECT_TRUE(pane);
        return *pane;
    }
};

TEST_F(NotionPaneWidgetTest, ALinkTypedKeyByKeyBecomesItsIdWithTheCursorAtTheEnd)
{
    NotionPane &pane = showPane();
    QLineEdit *clients = pane.databaseField(0);
    ASSERT_TRUE(clients);
    clients->setFocus();
    QTest::keyClicks(clients,
                     QStringLiteral("https://www.notion.so/practice/Clients-0123456789abcdef0123456789ABCDEF"));
    EXPECT_EQ(clients->text(), QStringLiteral("0123456789abcdef0123456789ABCDEF"));
    EXPECT_EQ(clients->cursorPosition(), 32);
    EXPECT_EQ(config->notionClientsDatabaseId(), QStringLiteral("0123456789abcdef0123456789ABCDEF"));
    m_shared.clock.advance(500ms);
    EXPECT_EQ(model->feedback().message(), QStringLiteral("Saved"));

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
}

} // namespace
