#pragma once

#include "leads/LeadStore.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

class LeadCRMClient;

// One listed folder without a lead.
struct OrphanRow
{
    QString folder;
    std::optional<QDateTime> modificationDate;
    // The name's first ten characters when they are a yyyy-mm-dd date.
    std::optional<QString> datePrefix;
    QString displayLabel;

    const QString &id() const { return folder; }

    // The row of `folder`, read from the file system.
    static OrphanRow build(const QString &folder);
    // The date prefix and label of a folder name.
    static std::pair<std::optional<QString>, QString> labelParts(const QString &name);

    bool operator==(const OrphanRow &) const = default;
};

// Display order: latest modified first, unreadable dates last, then newer date prefixes first,
// then labels in ascending order of character codes.
bool orphanRowPrecedes(const OrphanRow &a, const OrphanRow &b);

// The model of the screen that lists the dated lead folders that have no lead: hiding a folder
// with an undo, and selecting folders. Main thread only.
class FoldersWithoutLeadsViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)

public:
    FoldersWithoutLeadsViewModel(LeadStore leadStore, LeadCRMClient &crmClient, QObject *parent = nullptr);

    const QList<OrphanRow> &rows() const { return m_rows; }
    bool isLoading() const { return m_isLoading; }
    bool loadFailed() const { return m_loadFailed; }
    const QSet<QString> &selectedIds() const { return m_selectedIds; }
    const QSet<QString> &pendingUndoIds() const { return m_pendingUndoIds; }

    // Rebuilds the rows from a fresh scan; a second call while one runs does nothing.
    QFuture<void> load();
    // Writes the folder's .lead-ignored marker; the row stays listed with an undo.
    QFuture<tl::expected<void, QString>> ignore(const QString &folder);
    // Removes the marker again (a missing marker is fine).
    QFuture<tl::expected<void, QString>> undoIgnore(const QString &folder);

    void toggleSelection(const OrphanRow &row);
    void selectAll();
    void clearSelection();

signals:
    void rowsChanged();
    void isLoadingChanged();
    void loadFailedChanged();
    void selectedIdsChanged();
    void pendingUndoIdsChanged();

private:
    void setRows(QList<OrphanRow> rows);
    void setLoading(bool loading);
    void setLoadFailed(bool failed);
    void setSelectedIds(QSet<QString> ids);
    void setPendingUndoIds(QSet<QString> ids);
    void applyScan(const tl::expected<QList<OrphanRow>, QString> &scan);

    LeadStore m_leadStore;
    LeadCRMClient &m_crmClient;
    QList<OrphanRow> m_rows;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    QSet<QString> m_selectedIds;
    QSet<QString> m_pendingUndoIds;
};
