#pragma once

#include "records/Client.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <tl/expected.hpp>

#include <functional>
#include <memory>

class Clock;
class ScheduledCall;

// The state of the "Link to Client" sheet: a client search 200 ms after the last change of the
// query, only the latest search able to change what is shown, and a failed search shown as a
// failure with a retry (never as "no clients match", which would invite a duplicate client).
class ClientPickerModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientPickerModel)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)

public:
    // The lookup's error text on failure.
    using SearchResult = tl::expected<QList<Client>, QString>;
    using ClientSearch = std::function<QFuture<SearchResult>(const QString &query)>;

    static constexpr std::chrono::milliseconds kDebounce{200};

    enum class Display {
        prompt,
        searching,
        noMatch,
        failed,
        rows
    };

    ClientPickerModel(ClientSearch search, Clock &clock, QObject *parent = nullptr);
    ~ClientPickerModel() override;

    QString searchQuery() const { return m_query; }
    void setSearchQuery(const QString &query);
    // Runs the search for the current query again at once (the retry of a failed search).
    void retry();

    bool isSearching() const { return m_isSearching; }
    const QList<Client> &results() const { return m_results; }
    // The lookup's error text of the last completed search, when it failed.
    const std::optional<QString> &failure() const { return m_failure; }
    Display display() const;
    // The line shown instead of rows; empty for searching and rows.
    QString displayLine() const;

    // The e-mail, else the phone, shown under a client's name; empty when there is none (an
    // e-mail that is present but empty hides the phone).
    static QString secondaryLine(const Client &client);
    // Spaces and tabs only; line breaks stay.
    static QString trimmedQuery(const QString &query);

signals:
    void searchQueryChanged(const QString &query);
    void isSearchingChanged(bool searching);
    void resultsChanged();

private:
    struct Task
    {
        bool cancelled = false;
        bool started = false;
    };
    void startSearch(const std::shared_ptr<Task> &task, const QString &trimmed);
    void setSearching(bool searching);
    void cancelPending();

    ClientSearch m_search;
    Clock &m_clock;
    QString m_query;
    QList<Client> m_results;
    std::optional<QString> m_failure;
    bool m_isSearching = false;
    std::shared_ptr<Task> m_task;
    std::shared_ptr<ScheduledCall> m_wait;
};
