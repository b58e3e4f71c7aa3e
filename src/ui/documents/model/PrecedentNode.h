#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class PrecedentNode;
using PrecedentNodePtr = std::shared_ptr<PrecedentNode>;

// What a background scan of a precedents folder gives for one folder or file: plain values without
// identity or expansion state, so that they can cross from the worker to the main thread.
struct PrecedentNodeData final
{
    QString name; // a folder's own name; a file's name without its extension
    QString url;  // the folder's or file's absolute path
    bool isFolder = false;
    QList<PrecedentNodeData> children; // browser order; empty for a file

    bool operator==(const PrecedentNodeData &) const = default;
};

// One folder or file of the precedent browser. Only the expansion changes after the node is built;
// its file list and count are worked out on first use and kept. Main thread only.
class PrecedentNode final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrecedentNode)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setExpanded NOTIFY isExpandedChanged)

public:
    PrecedentNode(QString name, QString url, bool isFolder, QList<PrecedentNodePtr> children, bool isExpanded);

    // The nodes of `data`, recursively and in order, each with a new id and `expanded` as its
    // expansion.
    static QList<PrecedentNodePtr> makeNodes(const QList<PrecedentNodeData> &data, bool expanded);

    const QUuid &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &url() const { return m_url; }
    bool isFolder() const { return m_isFolder; }
    const QList<PrecedentNodePtr> &children() const { return m_children; }

    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);

    // A file: its own path. A folder: its children's lists joined in child order (depth first).
    const QStringList &cachedFileURLs() const;
    // The number of files at or below the node.
    int cachedFileCount() const;

signals:
    void isExpandedChanged();

private:
    QUuid m_id = QUuid::createUuid();
    QString m_name;
    QString m_url;
    bool m_isFolder = false;
    QList<PrecedentNodePtr> m_children;
    bool m_isExpanded = false;
    mutable std::optional<QStringList> m_fileURLs;
    mutable std::optional<int> m_fileCount;
};
