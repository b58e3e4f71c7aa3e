#include "ui/design/ClientPickerModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"

ClientPickerModel::ClientPickerModel(ClientSearch search, Clock &clock, QObject *parent)
    : QAbstractListModel(parent), m_search(std::move(search)), m_clock(clock)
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
    if (!assignAndNotify(*this, m_query, query, &ClientPickerModel::searchQueryChanged))
        return;

    cancelPending();
    const QString trimmed = trimmedQuery(query);
    if (trimmed.isEmpty()) {
        setFailure(std::nullopt);
        setResults({});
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
    continueOnContext(this, m_search(trimmed), [this, task](const SearchResult &result) {
        if (!task->cancelled) {
            setResults(result ? *result : QList<Client>());
            setFailure(result ? std::nullopt : std::optional(result.error()));
        }
        // A superseded call ending leaves the indicator to a newer call that is already running.
        if (task == m_task || !m_task->started)
            setSearching(false);
    });
}

void ClientPickerModel::setSearching(bool searching)
{
    assignAndNotify(*this, m_isSearching, searching, &ClientPickerModel::isSearchingChanged);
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
        return QStringLiteral("Couldn't search clients: ") + m_failure->text();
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

void ClientPickerModel::setResults(const QList<Client> &results)
{
    if (results == m_results)
        return;
    beginResetModel();
    m_results = results;
    endResetModel();
}

void ClientPickerModel::setFailure(const std::optional<UserFacingError> &failure)
{
    assignAndNotify(*this, m_failure, failure, &ClientPickerModel::failureChanged);
}

void ClientPickerModel::select(int row)
{
    if (row < 0 || row >= m_results.size())
        return;
    emit selected(m_results.at(row));
}

void ClientPickerModel::cancel()
{
    emit cancelled();
}

void ClientPickerModel::handleEscape()
{
    if (!m_query.isEmpty())
        setSearchQuery(QString());
    else
        cancel();
}

int ClientPickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant ClientPickerModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Client &client = m_results.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return client.fullName;
    case ClientIdRole:
        return client.id;
    case SecondaryLineRole:
        return secondaryLine(client);
    default:
        return {};
    }
}

QHash<int, QByteArray> ClientPickerModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ClientIdRole, "clientId");
    names.insert(SecondaryLineRole, "secondaryLine");
    return names;
}
