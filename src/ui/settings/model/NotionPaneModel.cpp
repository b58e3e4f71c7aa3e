#include "ui/settings/model/NotionPaneModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/LeadsDatabaseSetupService.h"
#include "notion/NotionCRMClient.h"
#include "notion/NotionId.h"
#include "platform/DialogService.h"
#include "ui/settings/model/NotionDiagnosticsModel.h"
#include "ui/settings/model/NotionTokenState.h"
#include "ui/settings/model/SettingsSaver.h"
#include "ui/settings/model/WatchersPickerModel.h"

using namespace std::chrono_literals;

namespace {
constexpr auto kSavedFor = 2s;
constexpr auto kVerifiedFor = 4s;
constexpr auto kClearedFor = 3s;
// Both ids are written by one save, half a second after the last keystroke in either field.
constexpr auto kDatabaseIdsKey = "notionDatabaseIds";
constexpr auto kAutoTagKey = "notionAutoTagUsers";
} // namespace

NotionPaneModel::NotionPaneModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services), m_leadsClient(makeClient()),
      m_leadsSetup(new LeadsDatabaseSetupService(*m_leadsClient, services.configuration, this)),
      m_watchersClient(makeClient()),
      m_watchers(new WatchersPickerModel({services.configuration, *m_watchersClient, services.saver}, this)),
      m_diagnostics(
          new NotionDiagnosticsModel({services.configuration, services.keychain, services.probe, services.clock}, this))
{
    ConfigurationService &configuration = services.configuration;
    for (auto changed :
         {&ConfigurationService::notionClientsDatabaseIdChanged, &ConfigurationService::notionMattersDatabaseIdChanged})
        connect(&configuration, changed, this, &NotionPaneModel::databaseIdsChanged);
    for (auto changed :
         {&ConfigurationService::notionAutoTagUserIdsChanged, &ConfigurationService::notionAutoTagUserNamesChanged})
        connect(&configuration, changed, this, &NotionPaneModel::usersChanged);
    connect(&services.keychain, &KeychainService::notionTokenPresenceChanged, this,
            &NotionPaneModel::databaseIdsChanged);
    (void)services.keychain.hasNotionToken();
    connect(&services.token, &NotionTokenState::changed, this, &NotionPaneModel::tokenStatusChanged);
    connect(&services.token, &NotionTokenState::changed, this, &NotionPaneModel::usersChanged);
    loadStoredToken();
}

NotionPaneModel::~NotionPaneModel() = default;

NotionCRMClient *NotionPaneModel::makeClient()
{
    return new NotionCRMClient(m_services.transport, m_services.schemaCache, m_services.configuration, this);
}

void NotionPaneModel::editToken(const QString &text)
{
    m_services.token.edit(text);
}

void NotionPaneModel::loadStoredToken()
{
    continueOnContext(this, m_services.keychain.readNotionToken(), [this](const KeychainService::TokenResult &read) {
        if (read)
            m_services.token.knowStored(*read);
        else if (read.error().kind() != KeychainError::Kind::NotFound)
            m_services.token.setStoreError(read.error().description());
    });
}

bool NotionPaneModel::canSaveToken() const
{
    return !m_services.token.text().isEmpty();
}

void NotionPaneModel::saveToken()
{
    if (!canSaveToken())
        return;
    const QString token = m_services.token.text();
    continueOnContext(
        this, m_services.keychain.storeNotionToken(token), [this, token](const KeychainService::VoidResult &stored) {
            NotionTokenState &state = m_services.token;
            if (!stored) {
                state.setStoreError(stored.error().description());
                state.setShowingSaved(false);
                return;
            }
            if (state.text() == token)
                state.markSaved();
            else
                state.knowStored(token);
            state.setShowingSaved(true);
            state.setStoreError(std::nullopt);
            verifyToken();
            m_hideSaved =
                m_services.clock.callAfter(kSavedFor, this, [this] { m_services.token.setShowingSaved(false); });
        });
}

void NotionPaneModel::verifyToken()
{
    const int verification = ++m_verification;
    assign(m_verifying, true, &NotionPaneModel::tokenStatusChanged);
    assign(m_verified, std::nullopt, &NotionPaneModel::tokenStatusChanged);
    assign(m_verifyMessage, std::nullopt, &NotionPaneModel::tokenStatusChanged);
    if (m_hideVerified)
        m_hideVerified->cancel();
    // The check reads the token just stored in the keychain, not the field.
    NotionCRMClient *client = makeClient();
    continueOnContext(this, client->matterStore().fetchWorkspaceUsers(),
                      [this, client, verification](const NotionResult<QList<Person>> &listed) {
                          client->deleteLater();
                          if (verification != m_verification)
                              return;
                          assign(m_verifying, false, &NotionPaneModel::tokenStatusChanged);
                          if (listed) {
                              assign(m_verified, std::optional(true), &NotionPaneModel::tokenStatusChanged);
                              m_hideVerified = m_services.clock.callAfter(kVerifiedFor, this, [this] {
                                  if (m_verified == true)
                                      assign(m_verified, std::nullopt, &NotionPaneModel::tokenStatusChanged);
                              });
                              return;
                          }
                          assign(m_verified, std::optional(false), &NotionPaneModel::tokenStatusChanged);
                          const QString message = listed.error().is(CRMError::Kind::notAuthenticated)
                              ? QString::fromUtf8(kTokenRejected)
                              : QStringLiteral("Couldn't verify the token: ") + listed.error().description()
                                  + QStringLiteral(". It was saved \u2014 check the Connection section below "
                                                   "once you're online.");
                          assign(m_verifyMessage, std::optional(message), &NotionPaneModel::tokenStatusChanged);
                      });
}

QString NotionPaneModel::databaseIdText(Database database) const
{
    if (const std::optional<QString> &typed = m_typedIds.at(int(database)))
        return *typed;
    const ConfigurationService &configuration = m_services.configuration;
    return (database == Database::clients ? configuration.notionClientsDatabaseId()
                                          : configuration.notionMattersDatabaseId())
        .value_or(QString());
}

void NotionPaneModel::editDatabaseId(Database database, const QString &text)
{
    std::optional<QString> &typed = m_typedIds.at(int(database));
    const bool oneKey = text.size() - databaseIdText(database).size() <= 1;
    typed = oneKey ? std::optional(text) : std::nullopt;
    const QString id = NotionId::extractDatabaseId(text);
    const std::optional<QString> stored = id.isEmpty() ? std::nullopt : std::optional(id);
    ConfigurationService &configuration = m_services.configuration;
    const std::optional<QString> before = database == Database::clients ? configuration.notionClientsDatabaseId()
                                                                        : configuration.notionMattersDatabaseId();
    if (before == stored) {
        // The field may hold blanks or a link that reduce to the stored id: show the stored form.
        emit databaseIdsChanged();
        return;
    }
    if (database == Database::clients)
        configuration.setNotionClientsDatabaseId(stored);
    else
        configuration.setNotionMattersDatabaseId(stored);
    m_services.saver.save(QLatin1String(kDatabaseIdsKey), SavePolicy::afterPause);
}

void NotionPaneModel::finishDatabaseIdEdit(Database database)
{
    if (!m_typedIds.at(int(database)))
        return;
    m_typedIds.at(int(database)).reset();
    emit databaseIdsChanged();
}

bool NotionPaneModel::databaseIdLooksWrong(Database database) const
{
    const ConfigurationService &configuration = m_services.configuration;
    const QString id = (database == Database::clients ? configuration.notionClientsDatabaseId()
                                                      : configuration.notionMattersDatabaseId())
                           .value_or(QString());
    return !id.isEmpty() && !NotionId::isValid(id);
}

bool NotionPaneModel::canRunLeadsSetup() const
{
    const ConfigurationService &configuration = m_services.configuration;
    return m_services.keychain.cachedHasNotionToken().value_or(false)
        && configuration.notionClientsDatabaseId().has_value() && configuration.notionMattersDatabaseId().has_value();
}

std::optional<QString> NotionPaneModel::configuredLeadsDatabaseId() const
{
    return m_services.configuration.notionLeadsDatabaseId();
}

bool NotionPaneModel::canFetchUsers() const
{
    return !m_fetchingUsers && !m_services.token.storedToken().isEmpty();
}

void NotionPaneModel::fetchWorkspaceUsers()
{
    if (m_fetchingUsers)
        return;
    assign(m_fetchingUsers, true, &NotionPaneModel::usersChanged);
    assign(m_userFetchError, std::nullopt, &NotionPaneModel::usersChanged);
    NotionCRMClient *client = makeClient();
    continueOnContext(
        this, client->matterStore().fetchWorkspaceUsers(), [this, client](const NotionResult<QList<Person>> &listed) {
            client->deleteLater();
            if (listed)
                assign(m_users, *listed, &NotionPaneModel::usersChanged);
            else
                assign(m_userFetchError,
                       std::optional(QStringLiteral("Failed to fetch users: ") + listed.error().description()),
                       &NotionPaneModel::usersChanged);
            assign(m_fetchingUsers, false, &NotionPaneModel::usersChanged);
        });
}

bool NotionPaneModel::isAutoTagged(const QString &userId) const
{
    return m_services.configuration.notionAutoTagUserIds().contains(userId);
}

void NotionPaneModel::setAutoTagged(const Person &person, bool tagged)
{
    ConfigurationService &configuration = m_services.configuration;
    QStringList ids = configuration.notionAutoTagUserIds();
    QStringList names = configuration.notionAutoTagUserNames();
    if (tagged) {
        ids.append(person.id);
        names.append(person.name);
    } else if (const qsizetype at = ids.indexOf(person.id); at >= 0) {
        ids.removeAt(at);
        if (at < names.size())
            names.removeAt(at);
    }
    configuration.setNotionAutoTagUserIds(ids);
    configuration.setNotionAutoTagUserNames(names);
    saveSetting(QLatin1String(kAutoTagKey));
}

QList<NotionPaneModel::Person> NotionPaneModel::storedAutoTagUsers() const
{
    const QStringList ids = m_services.configuration.notionAutoTagUserIds();
    const QStringList names = m_services.configuration.notionAutoTagUserNames();
    QList<Person> pairs;
    for (qsizetype i = 0; i < std::min(ids.size(), names.size()); ++i)
        pairs.append(Person{ids.at(i), names.at(i)});
    return pairs;
}

bool NotionPaneModel::hasAutoTagUsers() const
{
    return !m_services.configuration.notionAutoTagUserIds().isEmpty();
}

void NotionPaneModel::clearAutoTagUsers()
{
    m_services.configuration.setNotionAutoTagUserIds({});
    m_services.configuration.setNotionAutoTagUserNames({});
    saveSetting(QLatin1String(kAutoTagKey));
}

void NotionPaneModel::saveSetting(const QString &key)
{
    m_services.saver.save(key, SavePolicy::atOnce);
}

void NotionPaneModel::requestClear()
{
    AlertRequest request;
    request.identifier = QLatin1String(kClearConfirmationId);
    request.style = AlertRequest::Style::warning;
    request.title = QStringLiteral("Clear Notion Settings?");
    request.message = QStringLiteral(
        "This will remove your Notion integration token and database IDs. You can reconfigure Notion later.");
    request.buttons = {{QStringLiteral("Cancel"), AlertButton::Role::cancel},
                       {QStringLiteral("Clear"), AlertButton::Role::destructive}};
    m_services.dialogs.alert(request, this, [this](int button) {
        if (button == 1)
            performClear();
    });
}

void NotionPaneModel::performClear()
{
    const ConfigurationService::SaveResult cleared = m_services.configuration.clearNotionSettings();
    if (!cleared) {
        assign(m_clearResult, std::nullopt, &NotionPaneModel::clearStatusChanged);
        assign(m_clearError,
               std::optional(SettingsFriendlyError{
                   QStringLiteral("Couldn't clear the Notion settings \u2014 the token or database IDs may still be "
                                  "stored. Try again."),
                   cleared.error().message}),
               &NotionPaneModel::clearStatusChanged);
        return;
    }
    m_services.token.clear();
    m_typedIds = {};
    emit databaseIdsChanged();
    assign(m_clearError, std::nullopt, &NotionPaneModel::clearStatusChanged);
    assign(m_clearResult, std::optional(QString::fromUtf8(kCleared)), &NotionPaneModel::clearStatusChanged);
    m_hideClearResult = m_services.clock.callAfter(
        kClearedFor, this, [this] { assign(m_clearResult, std::nullopt, &NotionPaneModel::clearStatusChanged); });
}
