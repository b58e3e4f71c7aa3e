#include "foundation/logging/Perf.h"

#include "foundation/logging/Logger.h"
#include "foundation/time/Clock.h"

#include <QCoreApplication>

bool Perf::isEnabled()
{
    static const bool enabled = qEnvironmentVariableIntValue("VELLOX_SIGNPOSTS") == 1;
    return enabled;
}

Perf::IntervalState Perf::begin(const char *name)
{
    if (!isEnabled())
        return {};
    return {name, Clock::shared().continuousNow()};
}

void Perf::end(const char *name, const IntervalState &state)
{
    if (!isEnabled() || !state.name)
        return;
    const auto elapsed = Clock::shared().continuousNow() - state.start;
    Logger::shared().debug(QStringLiteral("Signpost interval ") + QLatin1String(name) + QStringLiteral(": ")
                           + QString::number(elapsed.count()) + QStringLiteral(" ms"));
}

void Perf::event(const char *name)
{
    if (isEnabled())
        Logger::shared().debug(QStringLiteral("Signpost event ") + QLatin1String(name));
}

void Perf::beginUntilMainQueueTurn(const char *name)
{
    auto *app = QCoreApplication::instance();
    if (!isEnabled() || !app)
        return;
    const IntervalState state = begin(name);
    QMetaObject::invokeMethod(
        app, [name, state] { end(name, state); }, Qt::QueuedConnection);
}
