#pragma once

#include "notion/LeadsSetupStatus.h"

#include <QObject>

#include <optional>
#include <utility>

class ConfigurationService;
class LeadCRMClient;

// Finds the Notion database of the practice's leads beside the Clients database, adopts one that
// was found, or creates one, and records its id in the settings. The Leads settings section shows
// `status`, which notifies only when it changes. Main thread.
class LeadsDatabaseSetupService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeadsDatabaseSetupService)
    Q_PROPERTY(LeadsSetupStatus status READ status NOTIFY statusChanged)

public:
    static constexpr auto kSearchQuery = "Leads";

    LeadsDatabaseSetupService(LeadCRMClient &client, ConfigurationService &configuration, QObject *parent = nullptr);
    ~LeadsDatabaseSetupService() override;

    LeadsSetupStatus status() const { return m_status; }

    // Every outcome ends in a status.
    void detect();
    void useDatabase(const QString &id);
    void createLeadsDatabase(const QString &parentPageId);
    // Back to idle: a proposal or a result is put aside; the settings are left as they are.
    void resetStatus();

signals:
    void statusChanged();

private:
    using StalePair = std::optional<std::pair<QString, QString>>;
    void setStatus(const LeadsSetupStatus &status);
    void detectFromClients(const StalePair &stale);
    void searchBeside(const std::optional<QString> &parentPageId, const StalePair &stale);

    LeadCRMClient &m_client;
    ConfigurationService &m_configuration;
    LeadsSetupStatus m_status;
};
