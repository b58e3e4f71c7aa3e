#pragma once

#include "foundation/settings/MatterNumberFormat.h"
#include "foundation/viewmodel/ViewModel.h"

#include <QString>

#include <optional>

class ConfigurationService;
class UserDefaults;

// The onboarding sheet's frame: the four steps in order, the footer's buttons and what they do, and
// the three numbering values the numbering step edits. The values are loaded from the settings
// when the sheet is made and again after a Setup Pack has been applied (so completing keeps the
// pack's numbering); "Get Started" writes them and saves. Continue on the locations and numbering
// steps saves the settings (without the numbering values). The first "Skip for Now" sets
// `skippedOnboardingOnce`, the second `hasCompletedOnboarding`; completion sets
// `hasCompletedOnboarding` and removes `skippedOnboardingOnce`. finished() hands back to start-up
// after a completion or a skip. Main thread.
class OnboardingModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingModel)

public:
    enum class Step {
        welcome,
        pathsSetup,
        matterNumbering,
        complete,
    };
    static constexpr int kStepCount = 4;

    struct Services
    {
        ConfigurationService &configuration;
        UserDefaults &defaults;
    };

    // What the numbering step offers when the stored template is empty.
    static constexpr auto kDefaultTemplate = "{matterNumber} - {surname} {givenName} - {matter.re_line}";
    static constexpr auto kContinueDisabledHelp =
        "Select a Matters directory to continue (or click Skip to configure later)";
    static constexpr auto kSkipForNowHelp =
        "Skip setup for now \u2014 you'll be offered it once more on the next launch";

    explicit OnboardingModel(const Services &services, QObject *parent = nullptr);
    ~OnboardingModel() override;

    Step step() const { return m_step; }
    int stepIndex() const { return int(m_step); }
    // The header's subtitle for the current step.
    QString subtitle() const;
    // Continue is enabled: on the locations step only with a matters folder.
    bool canProceed() const;
    QString continueHelp() const;
    const std::optional<QString> &saveError() const { return m_saveError; }

    MatterNumberFormat matterNumberFormat() const { return m_format; }
    void setMatterNumberFormat(MatterNumberFormat format);
    qint64 nextSequentialNumber() const { return m_nextNumber; }
    void setNextSequentialNumber(qint64 number);
    // A typed starting number: a whole number replaces the number, anything else leaves it.
    void commitNextNumberText(const QString &text);
    const QString &folderNamingTemplate() const { return m_template; }
    void setFolderNamingTemplate(const QString &folderTemplate);
    // The example number of the chosen format and the folder name it gives with the template.
    QString exampleNumber() const;
    QString folderNamePreviewText() const;

    // Loads the numbering values from the settings again (after a Setup Pack was applied).
    void reloadNumbering();

    // Footer actions.
    void startSetup();
    void nextStep();
    void previousStep();
    void continueStep();
    void skipForNow();
    void complete();

signals:
    void stepChanged();
    void stateChanged();
    void finished();

private:
    bool save(const char *failureLog);
    void setStep(Step step);
    bool syncDefaults();

    Services m_services;
    Step m_step = Step::welcome;
    MatterNumberFormat m_format = MatterNumberFormat::yearSequential;
    qint64 m_nextNumber = 1;
    QString m_template;
    std::optional<QString> m_saveError;
};
