#include "app/screens/StartupSheets.h"

#include "app/services/AppServices.h"
#include "appmodel/AppState.h"
#include "ui/onboarding/EngineSetupSheet.h"
#include "ui/onboarding/OnboardingSheet.h"
#include "ui/onboarding/TermsAcceptanceSheet.h"
#include "ui/onboarding/model/EngineSetupModel.h"
#include "ui/onboarding/model/OnboardingModel.h"
#include "ui/onboarding/model/TermsAcceptanceModel.h"
#include "ui/onboarding/model/WelcomeStepModel.h"
#include "ui/screen/ScreenContext.h"
#include "ui/shell/RouterSheets.h"

#include <QDir>

void StartupSheets::install(RouterSheets &sheets, AppServices &services, AppState &state, const ScreenContext &screen,
                            Clock &clock)
{
    using Kind = AppRouter::Sheet::Kind;
    AppServices *shared = &services;
    AppState *application = &state;
    const ScreenContext *context = &screen;
    Clock *time = &clock;
    sheets.setFactory(Kind::termsAcceptance,
                      [shared, application, context, time](const AppRouter::Sheet &, QWidget *window) -> QDialog * {
                          auto *model = new TermsAcceptanceModel({shared->userDefaults(), *time});
                          QObject::connect(model, &TermsAcceptanceModel::accepted, application,
                                           &AppState::termsAccepted);
                          return new TermsAcceptanceSheet(model, *context, window);
                      });
    sheets.setFactory(
        Kind::pythonSetup, [shared, application, context](const AppRouter::Sheet &, QWidget *window) -> QDialog * {
            auto *model = new EngineSetupModel(shared->pythonEnvironment());
            QObject::connect(model, &EngineSetupModel::finished, application, &AppState::pythonSetupCompleted);
            return new EngineSetupSheet(model, *context, window);
        });
    sheets.setFactory(
        Kind::onboarding, [shared, application, context, time](const AppRouter::Sheet &, QWidget *window) -> QDialog * {
            auto *model = new OnboardingModel({shared->configuration(), shared->userDefaults()});
            auto *welcome = new WelcomeStepModel({.installer = shared->setupPacks(),
                                                  .dialogs = context->dialogs,
                                                  .clock = *time,
                                                  .homeFolder = QDir::homePath()});
            QObject::connect(model, &OnboardingModel::finished, application, &AppState::onboardingCompleted);
            return new OnboardingSheet(model, welcome, shared->configuration(), *context, window);
        });
}
