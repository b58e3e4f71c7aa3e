#pragma once

#include "templates/FormSectionListModel.h"
#include "templates/SectionCompletion.h"

#include <QList>
#include <QString>
#include <QStringList>

class FormSectionModel;

// One workflow stage of a form: the sections (blocks) that belong to it and the completion of
// those of them that show. The completion notifies only on a real change. Its rows are the
// stage's sections, in block order, and follow the sections' changes.
class FormStageModel final : public FormSectionListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormStageModel)

    Q_PROPERTY(SectionCompletion completion READ completion NOTIFY completionChanged)

public:
    FormStageModel(const QString &name, const QList<FormSectionModel *> &sections, QObject *parent = nullptr);

    // Both the stage's name as the template lists it.
    const QString &id() const { return m_name; }
    const QString &name() const { return m_name; }
    // The ids of the blocks whose workflow stage is this one, in block order.
    const QStringList &sectionIDs() const { return m_sectionIDs; }

    SectionCompletion completion() const { return m_completion; }
    void setCompletion(SectionCompletion completion);

signals:
    void completionChanged();

private:
    const QString m_name;
    QStringList m_sectionIDs;
    SectionCompletion m_completion;
};
