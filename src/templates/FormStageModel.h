#pragma once

#include "templates/SectionCompletion.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class FormSectionModel;

// One workflow stage of a form: the sections (blocks) that belong to it and the completion of
// those of them that show. The completion notifies only on a real change. Its rows are the
// stage's sections, in block order (display: the block's name; the other roles below), and follow
// the sections' changes.
class FormStageModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormStageModel)

    Q_PROPERTY(SectionCompletion completion READ completion NOTIFY completionChanged)

public:
    enum Role {
        SectionIdRole = Qt::UserRole + 1,
        IsVisibleRole,
        IsCollapsedRole,
        CompletedRole,    // the section's completed count
        TotalRole,        // the section's total count
        SectionModelRole, // the FormSectionModel, as a QObject
    };

    FormStageModel(const QString &name, const QList<FormSectionModel *> &sections, QObject *parent = nullptr);

    // Both the stage's name as the template lists it.
    const QString &id() const { return m_name; }
    const QString &name() const { return m_name; }
    // The ids of the blocks whose workflow stage is this one, in block order.
    const QStringList &sectionIDs() const { return m_sectionIDs; }
    const QList<FormSectionModel *> &sections() const { return m_sections; }

    SectionCompletion completion() const { return m_completion; }
    void setCompletion(SectionCompletion completion);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void completionChanged();

private:
    const QString m_name;
    const QList<FormSectionModel *> m_sections;
    QStringList m_sectionIDs;
    SectionCompletion m_completion;
};
