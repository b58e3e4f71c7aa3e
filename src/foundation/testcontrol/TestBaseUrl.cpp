#include "foundation/testcontrol/TestBaseUrl.h"

#include "foundation/logging/Logger.h"

#include <atomic>

namespace {
std::atomic<bool> g_unitTestHost{false};
} // namespace

void TestBaseUrl::setUnitTestHost(bool host)
{
    g_unitTestHost.store(host);
}

bool TestBaseUrl::isUnitTestHost()
{
    return g_unitTestHost.load();
}

bool TestBaseUrl::isTestRun(const std::optional<TestServerLaunchFlags> &launchFlags,
                            const std::optional<bool> &unitTestHost)
{
    return unitTestHost.value_or(isUnitTestHost())
        || launchFlags.value_or(TestServerLaunchFlags::fromProcess()).testServerEnabled();
}

QUrl TestBaseUrl::choose(const std::optional<QUrl> &requested, bool testRun, const QUrl &publicBase,
                         const QString &serviceName)
{
    if (!requested)
        return publicBase;
    const bool usable = requested->isValid() && !requested->host().isEmpty() && !requested->hasQuery()
        && !requested->hasFragment()
        && (requested->scheme() == QLatin1String("http") || requested->scheme() == QLatin1String("https"));
    if (testRun && usable)
        return *requested;
    Logger::shared().warning(
        testRun
            ? QStringLiteral("Ignoring an unusable ") + serviceName + QStringLiteral(" base URL; using the public API")
            : QStringLiteral("Ignoring the ") + serviceName + QStringLiteral(" base URL setting outside a test run"));
    return publicBase;
}
