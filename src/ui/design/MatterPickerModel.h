#pragma once

#include "foundation/itemmodels/RowReplacingModel.h"
#include "matters/MatterSearchResult.h"
#include "matters/RecentMatter.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class Clock;
class MatterSearchService;
class RecentMattersService;
class ScheduledCall;

// The state of the matter picker: the search query (searched through the shared matter index 200 ms
// after the last change), the pinned and recent matters shown while the query is empty, and a
// keyboard highlight over the folders on offer. Its rows are the matters on offer in the order
// shown (display: the matter number; the other roles below). Open (and Return) acts only while the
// rows are those of the query as it stands: until the search of the last change has run, the rows
// still show the previous query's results and nothing can be opened from them. It reports a chosen
// folder through selected() and a cancel through cancelled(), and leaves closing the sheet to its
// presenter.
class MatterPickerModel final : public RowReplacingModel<QAbstractListModel>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterPickerModel)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(int highlightedIndex READ highlightedIndex NOTIFY highlightedIndexChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY canOpenChanged)

public:
    static constexpr std::chrono::milliseconds kSearchDelay{200};
    static constexpr int kMaximumRecentRows = 8;

    // The group a row is listed under.
    enum class Section {
        results,
        pinned,
        recent
    };
    Q_ENUM(Section)

    enum Role {
        FolderRole = Qt::UserRole + 1,
        MatterNumberRole,
        ClientRole,     // the client names; empty for none
        MatterTypeRole, // as stored ("Legacy" for folders without a metadata file)
        TypeLabelRole,  // as shown (see typeLabel)
        SectionRole,    // a Section
    };

    struct Services
    {
        RecentMattersService &recentMatters;
        MatterSearchService &matterSearch;
        Clock &clock;
    };

    MatterPickerModel(const Services &services, QString title, QString prompt, QObject *parent = nullptr);
    ~MatterPickerModel() override;

    QString title() const { return m_title; }
    QString prompt() const { return m_prompt; }

    QString searchQuery() const { return m_query; }
    // Used exactly as typed: no trimming.
    void setSearchQuery(const QString &query);
    int highlightedIndex() const { return m_highlightedIndex; }
    // Rows are on offer and they are those of the query as typed.
    bool canOpen() const { return m_canOpen; }

    // The shared index's current results while the query is not empty; none otherwise.
    QList<MatterSearchResult> visibleResults() const;
    QList<RecentMatter> pinnedRows() const;
    // The first eight recent matters that are not pinned.
    QList<RecentMatter> recentRows() const;
    // The folders the highlight moves over, in the order of the rows shown.
    QStringList navigableFolders() const;

    // Each time the sheet is shown: drops pinned matters whose folders are gone.
    void sheetShown();
    // Down is +1, Up is -1; wraps at both ends; nothing without folders.
    void moveHighlight(int step);
    // Chooses the highlighted folder (the last one when the list has shrunk below the highlight);
    // nothing unless canOpen().
    void selectHighlighted();
    // Clears a non-empty query, else cancels.
    void handleEscape();
    void select(const QString &folder);
    void cancel();

    // The type as shown in a row: folders without a metadata file are "Pre-Vellox".
    static QString typeLabel(const QString &matterType);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void searchQueryChanged(const QString &query);
    void highlightedIndexChanged(int index);
    void canOpenChanged(bool canOpen);
    // A folder was chosen (a row, the highlight, or a folder from disk).
    void selected(const QString &folder);
    void cancelled();

private:
    struct Row
    {
        QString folder;
        QString matterNumber;
        QString client;
        QString matterType;
        Section section = Section::results;
        bool operator==(const Row &) const = default;
    };

    void queryDidChange(const QString &text);
    void setHighlightedIndex(int index);
    // Brings the rows in line with the query, the shared results and the recent lists.
    void refreshRows();
    QList<Row> currentRows() const;
    void refreshCanOpen();

    QString m_title;
    QString m_prompt;
    RecentMattersService &m_recentMatters;
    MatterSearchService &m_matterSearch;
    Clock &m_clock;
    QString m_query;
    int m_highlightedIndex = 0;
    QList<Row> m_rows;
    // The query whose search ran last: the shared results are its results.
    QString m_searchedQuery;
    bool m_canOpen = false;
    std::shared_ptr<ScheduledCall> m_searchTask;
};
