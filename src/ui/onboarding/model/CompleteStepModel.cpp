#include "ui/onboarding/model/CompleteStepModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/settings/ConfigurationService.h"
#include "ui/onboarding/model/MatterPacks.h"

CompleteStepModel::CompleteStepModel(ConfigurationService &configuration, QObject *parent)
    : ViewModel(parent), m_configuration(configuration)
{
    connect(&configuration, &ConfigurationService::templatesRootPathChanged, this, &CompleteStepModel::stateChanged);
}

CompleteStepModel::~CompleteStepModel()
{
    m_work.waitForFinished();
}

bool CompleteStepModel::needsAttention() const
{
    return !m_configuration.templatesRootPath() || m_packCount == 0;
}

QString CompleteStepModel::title() const
{
    return needsAttention() ? QStringLiteral("Almost set") : QStringLiteral("You're All Set!");
}

QString CompleteStepModel::subtitle() const
{
    if (!needsAttention())
        return QLatin1String(kReady);
    return QString::fromUtf8(m_configuration.templatesRootPath() ? kNoMatterTypes : kNoTemplatesFolder);
}

void CompleteStepModel::appear()
{
    const std::optional<QString> templates = m_configuration.templatesRootPath();
    if (!templates)
        return;
    continueOnContext(this, m_work.run([folder = *templates] { return countMatterPacks(folder); }), [this](int count) {
        m_packCount = count;
        emit stateChanged();
    });
}
