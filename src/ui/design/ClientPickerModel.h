#pragma once

#include "foundation/errors/UserFacingError.h"
#include "records/Client.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QList>

#include <tl/expected.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ScheduledCall;

// The state of the "Link to Client" sheet: a client search 200 ms after the last change of the
// query, only the latest search able to change what is shown, and a failed search shown as a
// failure with a retry (never as "no clients match", which would invite a duplicate client). Its
// rows are the clients the last search found (display: the full name; the other roles below). It
// reports a chosen client through selected() and a cancel through cancelled(), and leaves closing
// the sheet to its presenter.
class ClientPickerModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientPickerModel)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)

public:
    using SearchResult = tl::expected<QList<Client>, UserFacingError>;
    // Where the clients come from: called with the trimmed query, answers on any thread.
    using ClientSearch = std::function<QFuture<SearchResult>(const QString &query)>;

    static constexpr std::chrono::milliseconds kDebounce{200};

    enum class Display {
        prompt,
        searching,
        noMatch,
        failed,
        rows
    };

    enum Role {
        ClientIdRole = Qt::UserRole + 1,
        SecondaryLineRole, // see secondaryLine
    };

    ClientPickerModel(ClientSearch search, Clock &clock, QObject *parent = nullptr);
    ~ClientPickerModel() override;

    QString searchQuery() const { return m_query; }
    void setSearchQuery(const QString &query);
    // Runs the search for the current query again at once (the retry of a failed search).
    void retry();

    bool isSearching() const { return m_isSearching; }
    const QList<Client> &results() const { return m_results; }
    // The error of the last completed search, when it failed.
    const std::optional<UserFacingError> &failure() const { return m_failure; }
    Display display() const;
    // The line shown instead of rows; empty for searching and rows.
    QString displayLine() const;

    // Chooses the client of `row`; nothing for a row not shown.
    void select(int row);
    void cancel();
    // Clears a non-empty query, else cancels.
    void handleEscape();

    // The e-mail, else the phone, shown under a client's name; empty when there is none (an
    // e-mail that is present but empty hides the phone).
    static QString secondaryLine(const Client &client);
    // Spaces and tabs only; line breaks stay.
    static QString trimmedQuery(const QString &query);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void searchQueryChanged(const QString &query);
    void isSearchingChanged(bool searching);
    void failureChanged();
    void selected(const Client &client);
    void cancelled();

private:
    struct Task
    {
        bool cancelled = false;
        bool started = false;
    };
    void startSearch(const std::shared_ptr<Task> &task, const QString &trimmed);
    void setSearching(bool searching);
    void setResults(const QList<Client> &results);
    void setFailure(const std::optional<UserFacingError> &failure);
    void cancelPending();

    ClientSearch m_search;
    Clock &m_clock;
    QString m_query;
    QList<Client> m_results;
    std::optional<UserFacingError> m_failure;
    bool m_isSearching = false;
    std::shared_ptr<Task> m_task;
    std::shared_ptr<ScheduledCall> m_wait;
};
