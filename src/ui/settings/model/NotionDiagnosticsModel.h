#pragma once

#include "foundation/viewmodel/ViewModel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class ConfigurationService;
class KeychainService;
class NotionDatabaseProbe;
struct NotionDatabaseProbeResult;

// The outcome of one check of the connection diagnostics.
struct DiagnosticCheck
{
    enum class Kind {
        notChecked,
        checking,
        success,
        warning,
        failure, // `message` says what
    };

    Kind kind = Kind::notChecked;
    QString message;

    static DiagnosticCheck of(Kind kind) { return {kind, {}}; }
    static DiagnosticCheck failure(const QString &message) { return {Kind::failure, message}; }
    // "Not checked", "Checking...", "OK", "Warning" or the failure's message.
    QString statusText() const;

    bool operator==(const DiagnosticCheck &) const = default;
};

// The Notion connection diagnostics: on request, whether the stored token is accepted, whether the
// Clients and Matters databases can be read, hold the properties the application relies on and
// have rows. The requests are the probe's own, one after another; nothing runs until run(). The
// state lives as long as the model. Main thread.
class NotionDiagnosticsModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionDiagnosticsModel)

public:
    struct Services
    {
        ConfigurationService &configuration;
        KeychainService &keychain;
        NotionDatabaseProbe &probe;
        Clock &clock;
    };

    static const QStringList kClientsProperties;
    static const QStringList kMattersProperties;

    explicit NotionDiagnosticsModel(const Services &services, QObject *parent = nullptr);
    ~NotionDiagnosticsModel() override;

    const DiagnosticCheck &authentication() const { return m_authentication; }
    const DiagnosticCheck &clientsDatabase() const { return m_clients; }
    const DiagnosticCheck &mattersDatabase() const { return m_matters; }
    const DiagnosticCheck &schema() const { return m_schema; }
    // The row details: "(empty)", "1 client", "1+ clients"; the missing properties.
    std::optional<QString> clientsDetail() const;
    std::optional<QString> mattersDetail() const;
    const std::optional<QString> &schemaWarning() const { return m_schemaWarning; }
    const std::optional<QDateTime> &lastRunTime() const { return m_lastRun; }

    bool isRunning() const { return m_running; }
    // A token is stored and both database ids are set: the checks can run.
    bool isConfigured() const { return m_configured; }
    bool canRun() const { return m_configured && !m_running; }
    void run();

    // The words of a row indication: 0 "empty", 1 "1 <singular>", -1 "1+ <plural>".
    static QString rowText(int rows, const QString &singular, const QString &plural);

signals:
    void changed();

private:
    void refreshConfigured();
    void checkClients(const QString &token);
    void checkMatters(const QString &token);
    void applyClients(const NotionDatabaseProbeResult &result);
    void applyMatters(const NotionDatabaseProbeResult &result);
    void finish();

    Services m_services;
    DiagnosticCheck m_authentication;
    DiagnosticCheck m_clients;
    DiagnosticCheck m_matters;
    DiagnosticCheck m_schema;
    std::optional<int> m_clientsCount;
    std::optional<int> m_mattersCount;
    std::optional<QString> m_schemaWarning;
    std::optional<QDateTime> m_lastRun;
    bool m_running = false;
    bool m_configured = false;
};
