#include "ui/workspace/documents/DocumentListModel.h"

#include "ui/workspace/model/MatterDocumentsViewModel.h"

#include <QMimeData>
#include <QUrl>

DocumentListModel::DocumentListModel(MatterDocumentsViewModel &documents, QObject *parent)
    : QAbstractListModel(parent), m_model(documents)
{
    connect(&m_model, &MatterDocumentsViewModel::documentsChanged, this, &DocumentListModel::reload);
    connect(&m_model, &MatterDocumentsViewModel::selectionChanged, this, [this] {
        if (!m_documents.isEmpty())
            emit dataChanged(index(0), index(int(m_documents.size()) - 1), {SelectedRole});
    });
    connect(&m_model, &MatterDocumentsViewModel::selectionModeChanged, this, [this] {
        if (!m_documents.isEmpty())
            emit dataChanged(index(0), index(int(m_documents.size()) - 1));
    });
    m_documents = m_model.filteredDocuments();
}

DocumentListModel::~DocumentListModel() = default;

void DocumentListModel::reload()
{
    beginResetModel();
    m_documents = m_model.filteredDocuments();
    endResetModel();
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_documents.size());
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MatterDocument &document = m_documents.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return document.name;
    case PathRole:
        return document.path;
    case SelectedRole:
        return m_model.isSelected(document);
    default:
        return {};
    }
}

Qt::ItemFlags DocumentListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList DocumentListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *DocumentListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<QUrl> urls;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.row() < m_documents.size())
            urls.append(QUrl::fromLocalFile(m_documents.at(index.row()).path));
    }
    if (urls.isEmpty())
        return nullptr;
    auto *data = new QMimeData();
    data->setUrls(urls);
    return data;
}

Qt::DropActions DocumentListModel::supportedDragActions() const
{
    return Qt::CopyAction;
}
