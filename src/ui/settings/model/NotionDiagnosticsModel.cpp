#include "ui/settings/model/NotionDiagnosticsModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/time/Clock.h"
#include "notion/NotionDatabaseProbe.h"

QString DiagnosticCheck::statusText() const
{
    switch (kind) {
    case Kind::notChecked:
        return QStringLiteral("Not checked");
    case Kind::checking:
        return QStringLiteral("Checking...");
    case Kind::success:
        return QStringLiteral("OK");
    case Kind::warning:
        return QStringLiteral("Warning");
    case Kind::failure:
        return message;
    }
    return {};
}

const QStringList NotionDiagnosticsModel::kClientsProperties{QStringLiteral("Client Full Name"),
                                                             QStringLiteral("Email"), QStringLiteral("Phone"),
                                                             QStringLiteral("Address (Legacy)")};
const QStringList NotionDiagnosticsModel::kMattersProperties{QStringLiteral("Description"), QStringLiteral("No."),
                                                             QStringLiteral("Client"), QStringLiteral("Status"),
                                                             QStringLiteral("Type")};

NotionDiagnosticsModel::NotionDiagnosticsModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services)
{
    for (auto changed :
         {&ConfigurationService::notionClientsDatabaseIdChanged, &ConfigurationService::notionMattersDatabaseIdChanged})
        connect(&services.configuration, changed, this, &NotionDiagnosticsModel::refreshConfigured);
    connect(&services.keychain, &KeychainService::notionTokenPresenceChanged, this,
            &NotionDiagnosticsModel::refreshConfigured);
    refreshConfigured();
}

NotionDiagnosticsModel::~NotionDiagnosticsModel() = default;

void NotionDiagnosticsModel::refreshConfigured()
{
    continueOnContext(this, m_services.configuration.isNotionConfigured(),
                      [this](bool configured) { assign(m_configured, configured, &NotionDiagnosticsModel::changed); });
}

std::optional<QString> NotionDiagnosticsModel::clientsDetail() const
{
    if (!m_clientsCount)
        return std::nullopt;
    return rowText(*m_clientsCount, QStringLiteral("client"), QStringLiteral("clients"));
}

std::optional<QString> NotionDiagnosticsModel::mattersDetail() const
{
    if (!m_mattersCount)
        return std::nullopt;
    return rowText(*m_mattersCount, QStringLiteral("matter"), QStringLiteral("matters"));
}

QString NotionDiagnosticsModel::rowText(int rows, const QString &singular, const QString &plural)
{
    if (rows == 0)
        return QStringLiteral("empty");
    if (rows == 1)
        return QStringLiteral("1 ") + singular;
    if (rows < 0)
        return QStringLiteral("1+ ") + plural;
    return QString::number(rows) + QLatin1Char(' ') + plural;
}

void NotionDiagnosticsModel::run()
{
    if (m_running)
        return;
    m_running = true;
    m_authentication = m_clients = m_matters = m_schema = DiagnosticCheck{};
    m_clientsCount = m_mattersCount = std::nullopt;
    m_schemaWarning = std::nullopt;
    emit changed();
    continueOnContext(this, m_services.keychain.readNotionToken(), [this](const KeychainService::TokenResult &read) {
        if (!read || read->isEmpty()) {
            // A keyring that is locked, missing or refused says so: the token may well be stored.
            m_authentication = DiagnosticCheck::failure(!read && read.error().kind() != KeychainError::Kind::NotFound
                                                            ? read.error().description()
                                                            : QStringLiteral("No token configured"));
            finish();
            return;
        }
        m_authentication = DiagnosticCheck::of(DiagnosticCheck::Kind::checking);
        emit changed();
        checkClients(*read);
    });
}

void NotionDiagnosticsModel::checkClients(const QString &token)
{
    const std::optional<QString> id = m_services.configuration.notionClientsDatabaseId();
    if (!id) {
        m_clients = DiagnosticCheck::failure(QStringLiteral("Not configured"));
        checkMatters(token);
        return;
    }
    m_clients = DiagnosticCheck::of(DiagnosticCheck::Kind::checking);
    emit changed();
    continueOnContext(this, m_services.probe.probe(*id, token, kClientsProperties),
                      [this, token](const NotionDatabaseProbeResult &result) {
                          applyClients(result);
                          checkMatters(token);
                      });
}

void NotionDiagnosticsModel::checkMatters(const QString &token)
{
    const std::optional<QString> id = m_services.configuration.notionMattersDatabaseId();
    if (!id) {
        m_matters = DiagnosticCheck::failure(QStringLiteral("Not configured"));
        finish();
        return;
    }
    m_matters = DiagnosticCheck::of(DiagnosticCheck::Kind::checking);
    emit changed();
    continueOnContext(this, m_services.probe.probe(*id, token, kMattersProperties),
                      [this](const NotionDatabaseProbeResult &result) {
                          applyMatters(result);
                          finish();
                      });
}

void NotionDiagnosticsModel::applyClients(const NotionDatabaseProbeResult &result)
{
    using Outcome = NotionDatabaseProbeResult::Outcome;
    switch (result.outcome) {
    case Outcome::readable:
        m_authentication = m_clients = DiagnosticCheck::of(DiagnosticCheck::Kind::success);
        m_clientsCount = result.rows;
        if (!result.missing.isEmpty()) {
            m_schema = DiagnosticCheck::of(DiagnosticCheck::Kind::warning);
            m_schemaWarning = QStringLiteral("Missing: ") + result.missing.join(QStringLiteral(", "));
        }
        break;
    case Outcome::tokenRejected:
        m_authentication =
            DiagnosticCheck::failure(QStringLiteral("Your Notion token isn't valid \u2014 save a new token above"));
        m_clients = DiagnosticCheck{};
        break;
    case Outcome::failed:
        m_authentication = DiagnosticCheck::of(DiagnosticCheck::Kind::success);
        m_clients = DiagnosticCheck::failure(result.failure);
        break;
    }
    emit changed();
}

void NotionDiagnosticsModel::applyMatters(const NotionDatabaseProbeResult &result)
{
    if (result.outcome != NotionDatabaseProbeResult::Outcome::readable) {
        m_matters = DiagnosticCheck::failure(result.failure);
        emit changed();
        return;
    }
    m_matters = DiagnosticCheck::of(DiagnosticCheck::Kind::success);
    m_mattersCount = result.rows;
    if (!result.missing.isEmpty()) {
        const QString missing = QStringLiteral("Missing: ") + result.missing.join(QStringLiteral(", "));
        m_schemaWarning = m_schemaWarning && !m_schemaWarning->isEmpty()
            ? *m_schemaWarning + QStringLiteral("; ") + missing
            : missing;
        m_schema = DiagnosticCheck::of(DiagnosticCheck::Kind::warning);
    }
    emit changed();
}

void NotionDiagnosticsModel::finish()
{
    using Kind = DiagnosticCheck::Kind;
    if (m_schema.kind == Kind::notChecked && m_clients.kind == Kind::success && m_matters.kind == Kind::success)
        m_schema = DiagnosticCheck::of(Kind::success);
    m_lastRun = m_services.clock.now();
    m_running = false;
    emit changed();
}
