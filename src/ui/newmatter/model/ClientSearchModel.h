#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "notion/NotionResult.h"
#include "records/Client.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>

#include <optional>

class ConfigurationService;
class CRMClient;

// The search of the new-matter wizard's client step: the clients in Notion whose name holds the
// typed text. Typing searches 350 ms after the last keystroke (on the injectable clock); an answer
// for text no longer in the field is dropped. One model per showing of the step. Main thread.
class ClientSearchModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientSearchModel)

public:
    static constexpr std::chrono::milliseconds kDebounce{350};

    struct Services
    {
        CRMClient &crm;
        ConfigurationService &configuration;
        Clock &clock; // the pause before a search
    };

    explicit ClientSearchModel(const Services &services, QObject *parent = nullptr);
    ~ClientSearchModel() override;

    const QString &query() const { return m_query; }
    // The clients of the last search applied, in the order Notion gave them.
    const QList<Client> &results() const { return m_results; }
    bool isSearching() const { return m_isSearching; }
    const std::optional<QString> &searchError() const { return m_searchError; }
    // "No clients found" is due: a search for exactly the text in the field came back empty.
    bool showsNoResults() const;

    // The field's text changed: an empty text clears the results at once, any other searches after
    // the pause unless it changes again first.
    void setQuery(const QString &query);
    // Searches the text in the field now (Return, "Try Again"); nothing for an empty text, and
    // nothing but a warning in the log without Notion.
    void search();

signals:
    // Any of the state above changed.
    void changed();

private:
    void finishSearch(const QString &query, const NotionResult<QList<Client>> &found);

    CRMClient &m_crm;
    ConfigurationService &m_configuration;
    Clock &m_clock;
    QString m_query;
    QList<Client> m_results;
    bool m_isSearching = false;
    std::optional<QString> m_searchError;
    std::optional<QString> m_lastCompletedQuery;
    ScheduledCallPtr m_pending;
};
