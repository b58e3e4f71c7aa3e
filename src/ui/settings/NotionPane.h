#pragma once

#include "ui/design/DesignTokens.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class NotionPaneModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SettingsErrorText;
class SettingsForm;
class SymbolText;
class TintedStrip;
struct ScreenContext;

// The Notion pane: the integration token (a password field; "Save Token" stores and verifies it),
// the Clients and Matters database ids (a pasted link becomes the id as it is typed), the Leads
// database setup and default watchers, the members tagged on new matters, the connection
// diagnostics, and clearing every Notion setting. Names and errors from Notion are plain text.
class NotionPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionPane)

public:
    static constexpr auto kClientsId = "prefs.notion.clients_database_id";
    static constexpr auto kMattersId = "prefs.notion.matters_database_id";

    // Takes ownership of `model`.
    NotionPane(NotionPaneModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~NotionPane() override;

    NotionPaneModel &model() const { return *m_model; }
    QLineEdit *tokenField() const { return m_token; }
    QLineEdit *databaseField(int index) const { return m_databases.value(index); }

protected:
    // The stored token fills the field again, unless the user is typing one.
    void showEvent(QShowEvent *event) override;
    // The warnings' words are coloured again for the new scheme.
    void changeEvent(QEvent *event) override;

private:
    struct Message
    {
        TintedStrip *strip;
        SymbolText *text;
    };
    void buildAuthentication(const ScreenContext &screen);
    void buildDatabases(const ScreenContext &screen);
    void buildTeamTagging();
    void buildReset(const ScreenContext &screen);
    Message message(ColorToken tint);
    // A warning on its orange strip (hidden without `text`), its words deepened to read on the strip.
    void showWarning(const Message &warning, const std::optional<QString> &text);
    void makeReadable(const Message &warning);
    QPushButton *button(const QString &text, const char *id, const ScreenContext &screen, std::function<void()> action,
                        QWidget *parent);
    void showToken();
    void showDatabaseIds();
    void showUsers();
    void showClear();

    NotionPaneModel *m_model;
    SettingsForm *m_form;
    QLineEdit *m_token = nullptr;
    QLabel *m_unsaved = nullptr;
    QPushButton *m_saveToken = nullptr;
    SymbolText *m_tokenStatus = nullptr;
    Message m_storeError{};
    Message m_verifyError{};
    QList<QLineEdit *> m_databases;
    QList<QLabel *> m_databaseHints;
    QWidget *m_users = nullptr;
    QVBoxLayout *m_userLines = nullptr;
    Message m_userError{};
    SymbolText *m_clearResult = nullptr;
    SettingsErrorText *m_clearError = nullptr;
    const ScreenContext &m_screen;
};
