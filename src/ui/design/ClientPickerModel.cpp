#include "ui/design/ClientPickerModel.h"

#include "foundation/time/Clock.h"

ClientPickerModel::ClientPickerModel(ClientSearch search, Clock &clock, QObject *parent)
    : QObject(parent), m_search(std::move(search)), m_clock(clock)
{ }

ClientPickerModel::~ClientPickerModel()
{
    cancelPending();
}

QString ClientPickerModel::trimmedQuery(const QString &query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(query.at(start)))
        ++start;
    while (end > start && blank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

void ClientPickerModel::cancelPending()
{
    if (m_task)
        m_task->cancelled = true;
    if (m_wait)
        m_wait->cancel();
}

void ClientPickerModel::setSearchQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit searchQueryChanged(query);

    cancelPending();
    const QString trimmed = trimmedQuery(query);
    if (trimmed.isEmpty()) {
        m_failure.reset();
        if (!m_results.isEmpty()) {
            m_results.clear();
            emit resultsChanged();
        }
        setSearching(false);
        return;
    }
    auto task = std::make_shared<Task>();
    m_task = task;
    m_wait = m_clock.callAfter(kDebounce, this, [this, task, trimmed] {
        if (!task->cancelled)
            startSearch(task, trimmed);
    });
}

void ClientPickerModel::retry()
{
    const QString trimmed = trimmedQuery(m_query);
    if (trimmed.isEmpty())
        return;
    cancelPending();
    auto task = std::make_shared<Task>();
    m_task = task;
    startSearch(task, trimmed);
}

void ClientPickerModel::startSearch(const std::shared_ptr<Task> &task, const QString &trimmed)
{
    task->started = true;
    setSearching(true);
    m_search(trimmed).then(this, [this, task](const SearchResult &result) {
        if (!task->cancelled) {
            if (result) {
                m_results = *result;
                m_failure.reset();
            } else {
                m_results.clear();
                m_failure = result.error();
            }
            emit resultsChanged();
        }
        // A superseded call ending leaves the indicator to a newer call that is already running.
        if (task == m_task || !m_task->started)
            setSearching(false);
    });
}

void ClientPickerModel::setSearching(bool searching)
{
    if (searching == m_isSearching)
        return;
    m_isSearching = searching;
    emit isSearchingChanged(searching);
}

ClientPickerModel::Display ClientPickerModel::display() const
{
    if (trimmedQuery(m_query).isEmpty())
        return Display::prompt;
    if (m_isSearching)
        return Display::searching;
    if (m_failure)
        return Display::failed;
    return m_results.isEmpty() ? Display::noMatch : Display::rows;
}

QString ClientPickerModel::displayLine() const
{
    switch (display()) {
    case Display::prompt:
        return QStringLiteral("Start typing a client's name.");
    case Display::noMatch:
        return QStringLiteral("No clients match “") + m_query + QStringLiteral("”.");
    case Display::failed:
        return QStringLiteral("Couldn't search clients: ") + *m_failure;
    case Display::searching:
    case Display::rows:
        break;
    }
    return QString();
}

QString ClientPickerModel::secondaryLine(const Client &client)
{
    if (client.email)
        return *client.email;
    return client.phone.value_or(QString());
}
