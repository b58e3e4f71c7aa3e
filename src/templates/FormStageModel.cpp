#include "templates/FormStageModel.h"

FormStageModel::FormStageModel(const QString &name, const QStringList &sectionIDs, QObject *parent)
    : QObject(parent), m_name(name), m_sectionIDs(sectionIDs)
{ }

void FormStageModel::setCompletion(SectionCompletion completion)
{
    if (completion == m_completion)
        return;
    m_completion = completion;
    emit completionChanged();
}
