#pragma once

#include <QAbstractListModel>
#include <QList>

class FormStageModel;

// A form's workflow stages as rows, in the template's order (display: the stage's name; the other
// roles below). Rows follow each stage's completion.
class FormStageListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormStageListModel)

public:
    enum Role {
        CompletedRole = Qt::UserRole + 1, // the completed count of the stage's showing sections
        TotalRole,                        // their total count
        StageModelRole,                   // the FormStageModel, as a QObject
    };

    explicit FormStageListModel(const QList<FormStageModel *> &stages, QObject *parent = nullptr);

    const QList<FormStageModel *> &stages() const { return m_stages; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QList<FormStageModel *> m_stages;
};
