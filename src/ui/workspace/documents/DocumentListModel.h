#pragma once

#include "ui/workspace/model/MatterDocument.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

class MatterDocumentsViewModel;
class QMimeData;

// The documents tab's list as an item model: one row per document shown, in display order, reset
// whenever the list changes; the selection changes only the rows' selected role. A row drags as
// its file's URL.
class DocumentListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentListModel)

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        SelectedRole,
    };

    explicit DocumentListModel(MatterDocumentsViewModel &documents, QObject *parent = nullptr);
    ~DocumentListModel() override;

    const QList<MatterDocument> &documents() const { return m_documents; }
    const MatterDocument &documentAt(int row) const { return m_documents.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void reload();

    MatterDocumentsViewModel &m_model;
    QList<MatterDocument> m_documents;
};
