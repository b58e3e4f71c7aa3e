#include "templates/FormStageListModel.h"

#include "templates/FormStageModel.h"

FormStageListModel::FormStageListModel(const QList<FormStageModel *> &stages, QObject *parent)
    : QAbstractListModel(parent), m_stages(stages)
{
    for (int row = 0; row < int(m_stages.size()); ++row) {
        connect(m_stages.at(row), &FormStageModel::completionChanged, this, [this, row] {
            emit dataChanged(index(row), index(row), {CompletedRole, TotalRole});
        });
    }
}

int FormStageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_stages.size());
}

QVariant FormStageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    FormStageModel *stage = m_stages.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return stage->name();
    case CompletedRole:
        return stage->completion().completed;
    case TotalRole:
        return stage->completion().total;
    case StageModelRole:
        return QVariant::fromValue<QObject *>(stage);
    default:
        return {};
    }
}

QHash<int, QByteArray> FormStageListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(CompletedRole, "completed");
    names.insert(TotalRole, "total");
    names.insert(StageModelRole, "stage");
    return names;
}
