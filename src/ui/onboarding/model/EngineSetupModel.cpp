#include "ui/onboarding/model/EngineSetupModel.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/logging/Logger.h"

#include <algorithm>
#include <cmath>

using Kind = PythonEnvironmentManager::SetupState::Kind;

EngineSetupModel::EngineSetupModel(PythonEnvironmentManager &manager, QObject *parent)
    : ViewModel(parent), m_manager(manager)
{
    connect(&manager, &PythonEnvironmentManager::setupStateChanged, this, &EngineSetupModel::stateChanged);
    connect(&manager, &PythonEnvironmentManager::setupProgressChanged, this, &EngineSetupModel::stateChanged);
    connect(&manager, &PythonEnvironmentManager::setupMessageChanged, this, &EngineSetupModel::stateChanged);
}

EngineSetupModel::~EngineSetupModel() = default;

EngineSetupModel::View EngineSetupModel::view() const
{
    switch (m_manager.setupState().kind()) {
    case Kind::Completed:
        return View::ready;
    case Kind::Failed:
        return View::failed;
    case Kind::NotStarted:
    case Kind::Checking:
    case Kind::Installing:
        break;
    }
    return View::inProgress;
}

QString EngineSetupModel::percentText(double progress)
{
    const double clamped = std::clamp(progress, 0.0, 1.0);
    return QString::number(int(std::trunc(clamped * 100))) + QLatin1Char('%');
}

QString EngineSetupModel::percentText() const
{
    return percentText(progress());
}

bool EngineSetupModel::isInstalling() const
{
    return m_manager.setupState().kind() == Kind::Installing;
}

QStringList EngineSetupModel::progressRows()
{
    return {QStringLiteral("Checking the bundled document engine"),
            QStringLiteral("Verifying document processing libraries"), QStringLiteral("Configuring document engine")};
}

QList<bool> EngineSetupModel::progressRowsActive() const
{
    const Kind kind = m_manager.setupState().kind();
    return {kind != Kind::NotStarted, kind == Kind::Installing || kind == Kind::Completed,
            progress() >= kConfiguringFrom};
}

QStringList EngineSetupModel::readyRows()
{
    return {QStringLiteral("Python environment created"), QStringLiteral("Document libraries installed"),
            QStringLiteral("Ready to generate documents")};
}

QStringList EngineSetupModel::troubleshootingLines()
{
    return {QStringLiteral("Try running setup again with Reset & Retry"),
            QStringLiteral("The document engine comes with Vellox Devoz \u2014 if the check keeps failing, reinstall "
                           "Vellox Devoz"),
            QStringLiteral("Still stuck? Contact support and include the message above")};
}

void EngineSetupModel::appear()
{
    if (m_manager.isEnvironmentReady()) {
        m_manager.setSetupState(Kind::Completed);
        m_manager.setSetupProgress(1.0);
        m_manager.setSetupMessage(QLatin1String(kSetupComplete));
        return;
    }
    if (m_manager.setupState().kind() == Kind::NotStarted)
        (void)m_manager.ensureSetup();
}

void EngineSetupModel::resetAndRetry()
{
    if (view() != View::failed || m_retrying)
        return;
    m_retrying = true;
    if (const tl::expected<void, UserFacingError> reset = m_manager.resetEnvironment(); !reset)
        Logger::shared().warning(QStringLiteral("Could not reset the document engine's setup: ")
                                 + reset.error().text());
    // The state can stay failed when the record could not be removed: the run starts all the same.
    whenFinished(this, m_manager.ensureSetup(), [this](const QFuture<void> &) { m_retrying = false; });
}

void EngineSetupModel::continueStartup()
{
    if (view() == View::inProgress)
        return;
    emit finished();
}
