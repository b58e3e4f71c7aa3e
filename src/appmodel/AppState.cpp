#include "appmodel/AppState.h"

#include "appmodel/AppStateServices.h"
#include "appmodel/AppWindows.h"
#include "appmodel/FolderIdentity.h"
#include "appmodel/OpenMatterWindowsRegistry.h"
#include "appmodel/VelloxIntentInbox.h"
#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"
#include "foundation/settings/ConfigurationError.h"
#include "foundation/time/Clock.h"
#include "foundation/viewmodel/AssignAndNotify.h"
#include "system/MatterEntityResolver.h"

#include <QMetaObject>
#include <QPromise>

#include <chrono>
#include <memory>
#include <source_location>

namespace {

// The pause after a start-up sheet is dismissed, before the next step.
constexpr std::chrono::milliseconds kAfterStartupSheet{300};

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

AppState::AppState(const Services &services, QObject *parent)
    : QObject(parent), m_services(services.services), m_inbox(services.inbox), m_windows(services.windows),
      m_appWindows(services.appWindows), m_dialogs(services.dialogs), m_clock(services.clock)
{
    QMetaObject::invokeMethod(this, &AppState::checkTermsAcceptance, Qt::QueuedConnection);
}

AppState::~AppState() = default;

bool AppState::canHandleExternalNavigation() const
{
    return m_externalNavigationReady && !m_router.isShowingStartupSheet();
}

// ---- Start-up ----

void AppState::checkTermsAcceptance()
{
    if (m_services.hasAcceptedTerms()) {
        setHasAcceptedTerms(true);
        Logger::shared().info(QStringLiteral("Terms previously accepted"));
        continueStartup();
        return;
    }
    Logger::shared().info(QStringLiteral("Terms not yet accepted, showing acceptance view"));
    m_router.present(AppRouter::Sheet::termsAcceptance());
}

void AppState::termsAccepted()
{
    setHasAcceptedTerms(true);
    m_router.setPresentedSheet(std::nullopt);
    Logger::shared().info(QStringLiteral("Terms accepted, continuing startup"));
    afterStartupSheet([this] { continueStartup(); });
}

QFuture<void> AppState::continueStartup()
{
    const std::source_location where = std::source_location::current();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<void> done = promise->future();

    checkPythonEnvironment();

    QFuture<void> templates;
    if (m_services.validateTemplatesOnStartup()) {
        templates = validateTemplates();
    } else {
        auto loaded = std::make_shared<QPromise<void>>();
        loaded->start();
        templates = loaded->future();
        whenFinished(this, m_services.loadTemplates(), [loaded, where](const QFuture<void> &) {
            Logger::shared().info(QStringLiteral("Startup validation skipped (disabled in preferences)"), where);
            loaded->finish();
        });
    }

    whenFinished(this, templates, [this, promise, where](const QFuture<void> &) {
        m_services.updateShortcutParameters();
        whenFinished(this, m_services.buildMatterIndex(), [this, promise, where](const QFuture<void> &) {
            const std::optional<QString> root = m_services.mattersRootPath();
            if (!root) {
                promise->finish();
                return;
            }
            if (!m_services.mattersRootPath()) {
                Logger::shared().warning(
                    QStringLiteral("sweepStaleCalendarEntries skipped: ")
                        + ConfigurationError::pathNotConfigured(QStringLiteral("Matters root path")).description(),
                    where);
                promise->finish();
                return;
            }
            whenFinished(this, m_services.sweepStaleCalendarEntries(*root), [this, promise](const QFuture<void> &) {
                whenFinished(this, m_services.refreshTodayCard(), [this, promise](const QFuture<void> &) {
                    whenFinished(this, m_services.refreshDeadlineWatch(),
                                 [promise](const QFuture<void> &) { promise->finish(); });
                });
            });
        });
    });
    return done;
}

void AppState::checkPythonEnvironment()
{
    if (m_services.isPythonEnvironmentReady()) {
        setIsPythonReady(true);
        Logger::shared().info(QStringLiteral("Python environment is ready"));
        checkOnboarding();
    } else {
        Logger::shared().info(QStringLiteral("Python environment not ready, showing setup"));
        m_router.present(AppRouter::Sheet::pythonSetup());
    }
    if (m_isPythonReady)
        m_services.prewarmPythonModules();
}

void AppState::pythonSetupCompleted()
{
    const bool ready = m_services.isPythonEnvironmentReady();
    setIsPythonReady(ready);
    m_router.setPresentedSheet(std::nullopt);
    Logger::shared().info(QStringLiteral("Python setup completed, ready: ") + yesNo(ready));
    afterStartupSheet([this] { checkOnboarding(); });
}

void AppState::checkOnboarding()
{
    if (m_services.hasCompletedOnboarding()) {
        Logger::shared().info(QStringLiteral("Onboarding already completed, skipping"));
        setExternalNavigationReady(true);
        drainInbox();
        return;
    }
    Logger::shared().info(QStringLiteral("Showing onboarding"));
    m_router.present(AppRouter::Sheet::onboarding());
}

void AppState::onboardingCompleted()
{
    m_router.setPresentedSheet(std::nullopt);
    Logger::shared().info(QStringLiteral("Onboarding completed"));
    setExternalNavigationReady(true);
    drainInbox();
}

void AppState::drainInbox()
{
    if (const std::optional<VelloxIntentRoute> route = m_inbox.takePending(canHandleExternalNavigation()))
        m_inbox.dispatch(*route, *this);
}

void AppState::afterStartupSheet(std::function<void()> next)
{
    m_clock.callAfter(kAfterStartupSheet, this, std::move(next));
}

void AppState::activate()
{
    m_appWindows.activateApplication();
}

// ---- Published state ----

void AppState::setValidationResults(const QList<TemplateValidationResult> &results)
{
    m_validationResults = results;
    emit validationResultsChanged();
}

void AppState::setIsValidatingTemplates(bool value)
{
    assignAndNotify(*this, m_isValidatingTemplates, value, &AppState::isValidatingTemplatesChanged);
}

void AppState::setValidationProgress(const ValidationProgress &progress)
{
    assignAndNotify(*this, m_validationProgress, progress, &AppState::validationProgressChanged);
}

void AppState::setIsPythonReady(bool value)
{
    assignAndNotify(*this, m_isPythonReady, value, &AppState::isPythonReadyChanged);
}

void AppState::setHasAcceptedTerms(bool value)
{
    assignAndNotify(*this, m_hasAcceptedTerms, value, &AppState::hasAcceptedTermsChanged);
}

void AppState::setExternalNavigationReady(bool value)
{
    assignAndNotify(*this, m_externalNavigationReady, value, &AppState::externalNavigationReadyChanged);
}
