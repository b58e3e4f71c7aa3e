#include "ui/settings/model/WatchersPickerModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "notion/LeadCRMClient.h"
#include "ui/settings/model/SettingsSaver.h"

WatchersPickerModel::WatchersPickerModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services)
{
    for (auto stored : {&ConfigurationService::notionLeadsDefaultWatcherIdsChanged,
                        &ConfigurationService::pnmWatchersDriftNoticeNeededChanged})
        connect(&services.configuration, stored, this, &WatchersPickerModel::changed);
}

WatchersPickerModel::~WatchersPickerModel() = default;

QList<NotionUser> WatchersPickerModel::people() const
{
    QList<NotionUser> people;
    for (const NotionUser &user : m_users) {
        if (user.type == NotionUser::UserType::person)
            people.append(user);
    }
    return people;
}

QString WatchersPickerModel::label(const NotionUser &person)
{
    if (person.name)
        return *person.name;
    return person.personEmail.value_or(person.id);
}

void WatchersPickerModel::loadIfNeeded()
{
    if (m_state == State::idle)
        load();
}

void WatchersPickerModel::reload()
{
    assign(m_reloading, true, &WatchersPickerModel::changed);
    load();
}

void WatchersPickerModel::load()
{
    const int listing = ++m_listing;
    if (m_state != State::loaded)
        assign(m_state, State::loading, &WatchersPickerModel::changed);
    continueOnContext(this, m_services.client.fetchWorkspaceUsers(),
                      [this, listing](const NotionResult<QList<NotionUser>> &listed) {
                          if (listing != m_listing)
                              return;
                          if (listed) {
                              m_users = *listed;
                              m_state = State::loaded;
                          } else {
                              m_failure = listed.error().description();
                              m_state = State::failed;
                          }
                          m_reloading = false;
                          emit changed();
                      });
}

bool WatchersPickerModel::isWatcher(const QString &userId) const
{
    return m_services.configuration.notionLeadsDefaultWatcherIds().contains(userId);
}

void WatchersPickerModel::setWatcher(const QString &userId, bool watching)
{
    QStringList ids = m_services.configuration.notionLeadsDefaultWatcherIds();
    if (watching && !ids.contains(userId))
        ids.append(userId);
    else if (!watching)
        ids.removeAll(userId);
    m_services.configuration.setNotionLeadsDefaultWatcherIds(ids);
    m_services.saver.save(QStringLiteral("notionLeadsDefaultWatcherIds"), SavePolicy::atOnce);
}

bool WatchersPickerModel::hasWatchers() const
{
    return !m_services.configuration.notionLeadsDefaultWatcherIds().isEmpty();
}

void WatchersPickerModel::clearAll()
{
    m_services.configuration.setNotionLeadsDefaultWatcherIds({});
    m_services.saver.save(QStringLiteral("notionLeadsDefaultWatcherIds"), SavePolicy::atOnce);
}

bool WatchersPickerModel::showsDriftNotice() const
{
    return m_services.configuration.pnmWatchersDriftNoticeNeeded();
}

void WatchersPickerModel::dismissDriftNotice()
{
    m_services.configuration.setPnmWatchersDriftNoticeNeeded(false);
    m_services.saver.save(QStringLiteral("pnmWatchersDriftNoticeNeeded"), SavePolicy::atOnce);
}
