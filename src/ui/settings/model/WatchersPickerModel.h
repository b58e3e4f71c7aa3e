#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "notion/NotionUser.h"

#include <QList>
#include <QString>

class ConfigurationService;
class LeadCRMClient;
class SettingsSaver;

// The default watchers of new leads: the workspace's people, each with a box ticked when the stored
// list of default watchers holds the person's id, and the notice that the new-lead flow dropped
// watchers who left the workspace. The stored list is the selection: ids of people not listed stay
// in it. Each change saves at once through the window's saver. A reload keeps the list shown until
// the new one arrives. Main thread.
class WatchersPickerModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchersPickerModel)

public:
    struct Services
    {
        ConfigurationService &configuration;
        LeadCRMClient &client;
        SettingsSaver &saver;
    };
    enum class State {
        idle,
        loading,
        loaded,
        failed
    };

    explicit WatchersPickerModel(const Services &services, QObject *parent = nullptr);
    ~WatchersPickerModel() override;

    State state() const { return m_state; }
    // Of failed: the listing's own words.
    const QString &failure() const { return m_failure; }
    bool isReloading() const { return m_reloading; }
    // The people among the listed users, in Notion's order.
    QList<NotionUser> people() const;
    // A person's label: the name, else the e-mail, else the id.
    static QString label(const NotionUser &person);

    // Lists the users unless they are listed already.
    void loadIfNeeded();
    void reload();

    bool isWatcher(const QString &userId) const;
    void setWatcher(const QString &userId, bool watching);
    bool hasWatchers() const;
    void clearAll();

    bool showsDriftNotice() const;
    void dismissDriftNotice();

signals:
    void changed();

private:
    void load();

    Services m_services;
    State m_state = State::idle;
    QList<NotionUser> m_users;
    QString m_failure;
    bool m_reloading = false;
    int m_listing = 0; // the latest listing; an older one's answer is dropped
};
