#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "notion/NotionMatterStore.h"
#include "ui/settings/model/SettingsFriendlyError.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

class ConfigurationService;
class DialogService;
class KeychainService;
class NotionCRMClient;
class NotionDatabaseProbe;
class NotionDiagnosticsModel;
class NotionTokenState;
class NotionTransport;
class SettingsSaver;
class LeadsDatabaseSetupService;
class WatchersPickerModel;
struct NotionSchemaCache;

// The Notion pane: the integration token (kept in the keychain, verified with Notion at once), the
// Clients and Matters database ids (the id a link or id holds is stored as it is typed and saved
// half a second after the last keystroke; the field shows it in place of the link once pasted or
// once editing ends), the workspace members tagged on new matters, and
// clearing every Notion setting. It holds the Leads database setup, the default watchers and the
// connection check as models of their own. Every save goes through the window's saver. Main
// thread.
class NotionPaneModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionPaneModel)

public:
    struct Services
    {
        ConfigurationService &configuration;
        KeychainService &keychain;
        NotionTransport &transport;
        NotionSchemaCache &schemaCache;
        NotionDatabaseProbe &probe;
        SettingsSaver &saver;
        NotionTokenState &token; // the window's
        DialogService &dialogs;
        Clock &clock;
    };
    using Person = NotionMatterStore::WorkspacePerson;
    enum class Database {
        clients,
        matters
    };

    static constexpr auto kTokenRejected = "Notion rejected this token. Check you copied the full integration token, "
                                           "and that the integration is still active.";
    static constexpr auto kNotAnIdHint = "This isn't a Notion database ID. Paste the database's link from Notion, "
                                         "or its 32-character ID.";
    static constexpr auto kCleared = "Notion settings cleared.";
    static constexpr auto kClearConfirmationId = "prefs.notion.clear_confirmation";

    explicit NotionPaneModel(const Services &services, QObject *parent = nullptr);
    ~NotionPaneModel() override;

    NotionTokenState &token() const { return m_services.token; }
    WatchersPickerModel &watchers() const { return *m_watchers; }
    LeadsDatabaseSetupService &leadsSetup() const { return *m_leadsSetup; }
    NotionDiagnosticsModel &diagnostics() const { return *m_diagnostics; }

    // Token: the user's edit, the keychain's token when the field is untouched, store and verify.
    void editToken(const QString &text);
    void loadStoredToken();
    bool canSaveToken() const;
    void saveToken();
    bool isVerifyingToken() const { return m_verifying; }
    // true: Notion accepted the stored token; false: it did not (`tokenVerifyMessage` says why).
    std::optional<bool> tokenVerified() const { return m_verified; }
    const std::optional<QString> &tokenVerifyMessage() const { return m_verifyMessage; }

    // Database ids: the text being typed, else the stored id, or empty.
    QString databaseIdText(Database database) const;
    // An edit of the field: the id it holds, or none for a blank field, saved after the pause. Typed
    // key by key the text stays as typed, so that the rest of a link is not appended to its id;
    // several characters at once (a paste, a drop) show the stored form at once.
    void editDatabaseId(Database database, const QString &text);
    // Editing of the field ended: it shows the stored form.
    void finishDatabaseIdEdit(Database database);
    // The stored value is not a Notion id (the field then shows kNotAnIdHint).
    bool databaseIdLooksWrong(Database database) const;

    // The Leads database can be looked for: a token is stored and both database ids are set.
    bool canRunLeadsSetup() const;
    std::optional<QString> configuredLeadsDatabaseId() const;

    // Team tagging.
    const QList<Person> &workspaceUsers() const { return m_users; }
    bool isFetchingUsers() const { return m_fetchingUsers; }
    bool canFetchUsers() const;
    const std::optional<QString> &userFetchError() const { return m_userFetchError; }
    void fetchWorkspaceUsers();
    bool isAutoTagged(const QString &userId) const;
    void setAutoTagged(const Person &person, bool tagged);
    // The stored (id, name) pairs, up to the shorter list.
    QList<Person> storedAutoTagUsers() const;
    bool hasAutoTagUsers() const;
    void clearAutoTagUsers();

    // Clearing: asks first, then clears the ids, lists and token and saves.
    void requestClear();
    void performClear();
    const std::optional<QString> &clearResultMessage() const { return m_clearResult; }
    const std::optional<SettingsFriendlyError> &clearError() const { return m_clearError; }

signals:
    void tokenStatusChanged();
    void databaseIdsChanged();
    void usersChanged();
    void clearStatusChanged();

private:
    void verifyToken();
    NotionCRMClient *makeClient();
    void saveSetting(const QString &key);

    Services m_services;
    NotionCRMClient *m_leadsClient;
    LeadsDatabaseSetupService *m_leadsSetup;
    NotionCRMClient *m_watchersClient;
    WatchersPickerModel *m_watchers;
    NotionDiagnosticsModel *m_diagnostics;

    bool m_verifying = false;
    std::optional<bool> m_verified;
    std::optional<QString> m_verifyMessage;
    int m_verification = 0; // the latest verification; an older one's answer is dropped
    ScheduledCallPtr m_hideSaved;
    ScheduledCallPtr m_hideVerified;

    QList<Person> m_users;
    bool m_fetchingUsers = false;
    std::optional<QString> m_userFetchError;

    std::array<std::optional<QString>, 2> m_typedIds; // a field's text while typed key by key
    std::optional<QString> m_clearResult;
    std::optional<SettingsFriendlyError> m_clearError;
    ScheduledCallPtr m_hideClearResult;
};
