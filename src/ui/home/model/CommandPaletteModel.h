#pragma once

#include "foundation/time/Clock.h"
#include "foundation/viewmodel/ViewModel.h"
#include "matters/PaletteAction.h"
#include "matters/PaletteMatterInput.h"
#include "matters/PaletteResult.h"
#include "matters/PaletteSearch.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AppRouter;
class HomeActions;
class MatterSearchService;
class RecentMattersService;

// The command palette of the home window: whether it is open, the query, the selected row, and
// what it offers: every indexed matter (with its latest recent activity) and the home actions,
// ranked by PaletteSearch. The menu's "Command Palette" request toggles it, except over a start-up
// sheet; each opening starts with an empty query on the first row. While it is closed, once the
// index's first build is done and what it offers has stayed the same for a moment, it asks for the
// next opening's rows to be made ahead. Main thread.
class CommandPaletteModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CommandPaletteModel)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)

public:
    struct Services
    {
        AppRouter &router;
        const HomeActions &actions;
        MatterSearchService &search;
        RecentMattersService &recents;
        Clock &clock;
        // Whether the New Lead row is offered (leads available and a matters root); asked on each
        // opening. Empty: never offered.
        std::function<QFuture<bool>()> newLeadAvailable;
    };

    // Matter rows at most; as many as the panel shows without scrolling.
    static constexpr int kResultLimit = 8;
    static constexpr auto kMattersHeader = "Matters";
    static constexpr auto kActionsHeader = "Actions";
    // How long the palette stays closed with what it offers unchanged before prepareOpening().
    static constexpr std::chrono::milliseconds kPrepareDelay{200};

    explicit CommandPaletteModel(const Services &services, QObject *parent = nullptr);
    ~CommandPaletteModel() override;

    bool isOpen() const { return m_isOpen; }
    const QString &query() const { return m_query; }
    // Puts the selection back on the first row.
    void setQuery(const QString &query);
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    // The index's matters in index order, each with the later of its last opening and last edit
    // among the recent matters (the latest entry of a number wins).
    QList<PaletteMatterInput> matters() const;
    // The home actions, all disabled while a start-up sheet shows.
    QList<PaletteAction> actions() const;
    // The rows for the current query. The index is searched in place, a query that extends the last
    // one searches only the last one's matches, and the rows are kept until the query or what the
    // palette offers changes (recent activity counts as of the query's search).
    QList<PaletteResult> results() const;
    // The rows an opening shows: the empty query's, as results() gives them once it opens.
    QList<PaletteResult> openingResults() const;
    // "Matters" or "Actions" above row `index` when the rows mix both kinds and the kind changes
    // there; empty otherwise.
    static QString sectionTitle(const QList<PaletteResult> &results, qsizetype index);

    // Opens with an empty query on the first row (it never closes).
    void open();
    void close();
    // The selection moves by `step`, wrapping around; nothing without rows.
    void move(int step);
    // Runs the selected row; a matter in its own window when asked.
    void activateSelected(bool inOwnWindow);
    // A click on row `index`: selects it and runs it in the main window.
    void activate(int index);
    // Runs the first row in the main window, when there is one.
    void runFirstResult();

signals:
    void isOpenChanged();
    void queryChanged();
    void selectedIndexChanged();
    // What the palette offers changed (the index, the recents, a sheet, the New Lead row).
    void resultsChanged();
    // A quiet moment to make ahead what the next opening shows (openingResults()): the palette is
    // closed, the index's first build is done and what it offers has not changed for kPrepareDelay.
    void prepareOpening();

private:
    // What the palette offers changed: the index or the recent matters (`matters`), or the actions.
    void offeredChanged(bool matters);
    // The latest recent activity by matter number.
    QHash<QString, QDateTime> recentActivity() const;
    // The index as it stands, shared, with the recent activity by position.
    PaletteSearch::IndexedMatters indexed() const;
    void followRequest();
    // prepareOpening() kPrepareDelay from now, when it is due; what was due before is put off.
    void schedulePrepare();
    void askNewLead();
    void run(const PaletteResult &result, bool inOwnWindow);

    Services m_services;
    bool m_isOpen = false;
    QString m_query;
    int m_selectedIndex = 0;
    bool m_newLeadOffered = false;
    // The recent activity by position in the index, the last query's matches and the rows, made
    // when first asked for. The index itself is not kept: the lists it replaces are freed on a worker
    // only when nothing else holds them.
    mutable std::optional<QHash<qsizetype, QDateTime>> m_activity;
    mutable PaletteSearch::Narrowing m_narrowing;
    mutable std::optional<QList<PaletteResult>> m_results;
    ScheduledCallPtr m_prepare;
};
