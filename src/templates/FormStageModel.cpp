#include "templates/FormStageModel.h"

#include "foundation/viewmodel/AssignAndNotify.h"
#include "templates/FormSectionModel.h"

FormStageModel::FormStageModel(const QString &name, const QList<FormSectionModel *> &sections, QObject *parent)
    : FormSectionListModel(sections, parent), m_name(name)
{
    for (const FormSectionModel *section : sections)
        m_sectionIDs.append(section->id());
}

void FormStageModel::setCompletion(SectionCompletion completion)
{
    assignAndNotify(*this, m_completion, completion, &FormStageModel::completionChanged);
}
