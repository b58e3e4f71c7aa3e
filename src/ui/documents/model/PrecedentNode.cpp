#include "ui/documents/model/PrecedentNode.h"

#include "foundation/viewmodel/AssignAndNotify.h"

#include <utility>

PrecedentNode::PrecedentNode(QString name, QString url, bool isFolder, QList<PrecedentNodePtr> children,
                             bool isExpanded)
    : m_name(std::move(name)), m_url(std::move(url)), m_isFolder(isFolder), m_children(std::move(children)),
      m_isExpanded(isExpanded)
{ }

QList<PrecedentNodePtr> PrecedentNode::makeNodes(const QList<PrecedentNodeData> &data, bool expanded)
{
    QList<PrecedentNodePtr> nodes;
    nodes.reserve(data.size());
    for (const PrecedentNodeData &item : data)
        nodes.append(std::make_shared<PrecedentNode>(item.name, item.url, item.isFolder,
                                                     makeNodes(item.children, expanded), expanded));
    return nodes;
}

void PrecedentNode::setExpanded(bool expanded)
{
    assignAndNotify(*this, m_isExpanded, expanded, &PrecedentNode::isExpandedChanged);
}

const QStringList &PrecedentNode::cachedFileURLs() const
{
    if (!m_fileURLs) {
        QStringList urls;
        if (!m_isFolder) {
            urls.append(m_url);
        } else {
            for (const PrecedentNodePtr &child : m_children)
                urls.append(child->cachedFileURLs());
        }
        m_fileURLs = std::move(urls);
    }
    return *m_fileURLs;
}

int PrecedentNode::cachedFileCount() const
{
    if (!m_fileCount) {
        int count = m_isFolder ? 0 : 1;
        for (const PrecedentNodePtr &child : m_children)
            count += child->cachedFileCount();
        m_fileCount = count;
    }
    return *m_fileCount;
}
