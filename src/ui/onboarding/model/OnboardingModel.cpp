#include "ui/onboarding/model/OnboardingModel.h"

#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/settings/UserDefaultKeys.h"
#include "foundation/settings/UserDefaults.h"
#include "ui/settings/model/FolderNamePreview.h"

#include <QDate>
#include <QLocale>

OnboardingModel::OnboardingModel(const Services &services, QObject *parent) : ViewModel(parent), m_services(services)
{
    reloadNumbering();
    connect(&services.configuration, &ConfigurationService::mattersRootPathChanged, this,
            &OnboardingModel::stateChanged);
    connect(&services.configuration, &ConfigurationService::templatesRootPathChanged, this,
            &OnboardingModel::stateChanged);
}

OnboardingModel::~OnboardingModel() = default;

void OnboardingModel::reloadNumbering()
{
    const ConfigurationService &configuration = m_services.configuration;
    m_format = configuration.matterNumberFormat();
    m_nextNumber = configuration.nextSequentialNumber();
    m_template = configuration.folderNamingTemplate().isEmpty() ? QLatin1String(kDefaultTemplate)
                                                                : configuration.folderNamingTemplate();
    emit stateChanged();
}

QString OnboardingModel::subtitle() const
{
    switch (m_step) {
    case Step::welcome:
        return QStringLiteral("Let's get started");
    case Step::pathsSetup:
        return QStringLiteral("Configure file locations");
    case Step::matterNumbering:
        return QStringLiteral("Set up matter numbering");
    case Step::complete:
        return m_services.configuration.templatesRootPath() ? QStringLiteral("You're All Set!")
                                                            : QStringLiteral("Almost set");
    }
    return {};
}

bool OnboardingModel::canProceed() const
{
    return m_step != Step::pathsSetup || m_services.configuration.mattersRootPath().has_value();
}

QString OnboardingModel::continueHelp() const
{
    return canProceed() ? QString() : QLatin1String(kContinueDisabledHelp);
}

void OnboardingModel::setMatterNumberFormat(MatterNumberFormat format)
{
    assign(m_format, format, &OnboardingModel::stateChanged);
}

void OnboardingModel::setNextSequentialNumber(qint64 number)
{
    assign(m_nextNumber, number, &OnboardingModel::stateChanged);
}

void OnboardingModel::commitNextNumberText(const QString &text)
{
    bool ok = false;
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    const qint64 number = locale.toLongLong(text.trimmed(), &ok);
    if (ok)
        setNextSequentialNumber(number);
    else
        emit stateChanged(); // the field shows the number again
}

void OnboardingModel::setFolderNamingTemplate(const QString &folderTemplate)
{
    assign(m_template, folderTemplate, &OnboardingModel::stateChanged);
}

QString OnboardingModel::exampleNumber() const
{
    return matterNumberExample(m_format, QDate::currentDate().year());
}

QString OnboardingModel::folderNamePreviewText() const
{
    return folderNamePreview(exampleNumber(), m_template);
}

void OnboardingModel::setStep(Step step)
{
    if (assign(m_step, step, &OnboardingModel::stepChanged))
        emit stateChanged();
}

void OnboardingModel::startSetup()
{
    if (m_step == Step::welcome)
        setStep(Step::pathsSetup);
}

void OnboardingModel::nextStep()
{
    switch (m_step) {
    case Step::welcome:
        setStep(Step::pathsSetup);
        break;
    case Step::pathsSetup:
        setStep(Step::matterNumbering);
        break;
    case Step::matterNumbering:
    case Step::complete:
        setStep(Step::complete);
        break;
    }
}

void OnboardingModel::previousStep()
{
    if (m_step == Step::matterNumbering)
        setStep(Step::pathsSetup);
    else if (m_step == Step::pathsSetup)
        setStep(Step::welcome);
}

void OnboardingModel::continueStep()
{
    if (!canProceed())
        return;
    if (m_step == Step::pathsSetup || m_step == Step::matterNumbering)
        save("Failed to save configuration: ");
    nextStep();
}

bool OnboardingModel::save(const char *failureLog)
{
    const ConfigurationService::SaveResult saved = m_services.configuration.save();
    if (!saved) {
        Logger::shared().error(QLatin1String(failureLog) + saved.error().text());
        assign(m_saveError, QStringLiteral("Couldn't save settings: ") + saved.error().text(),
               &OnboardingModel::stateChanged);
        return false;
    }
    assign(m_saveError, std::nullopt, &OnboardingModel::stateChanged);
    return true;
}

bool OnboardingModel::syncDefaults()
{
    if (const tl::expected<void, UserFacingError> synced = m_services.defaults.sync(); !synced) {
        Logger::shared().warning(QStringLiteral("Could not save the onboarding's progress: ") + synced.error().text());
        return false;
    }
    return true;
}

void OnboardingModel::skipForNow()
{
    UserDefaults &defaults = m_services.defaults;
    if (defaults.boolValue(UserDefaultKeys::skippedOnboardingOnce.key()).value_or(false))
        defaults.setBool(UserDefaultKeys::hasCompletedOnboarding.key(), true);
    else
        defaults.setBool(UserDefaultKeys::skippedOnboardingOnce.key(), true);
    syncDefaults();
    emit finished();
}

void OnboardingModel::complete()
{
    ConfigurationService &configuration = m_services.configuration;
    configuration.setMatterNumberFormat(m_format);
    configuration.setNextSequentialNumber(m_nextNumber);
    configuration.setFolderNamingTemplate(m_template);
    if (!save("Failed to save configuration on onboarding completion: "))
        return;
    UserDefaults &defaults = m_services.defaults;
    defaults.setBool(UserDefaultKeys::hasCompletedOnboarding.key(), true);
    defaults.remove(UserDefaultKeys::skippedOnboardingOnce.key());
    syncDefaults();
    emit finished();
}
