/*
 * Picks the base address, decides whether it may be used, and builds list addresses from it.
 * baseUrl() does not apply the rules of check(), so callers must run that before reading.
 */
#include "screening/ScreeningDataAddress.h"

#include "foundation/settings/ConfigurationSettings.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace ScreeningDataAddress {

namespace {

bool isLoopbackHost(const QString &host)
{
    return host.compare("localhost"_L1, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace

QUrl baseUrl(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (url.isValid() && !url.isRelative())
        return url;
    return QUrl(QLatin1String(ConfigurationSettings::kDefaultScreeningDataBaseURL));
}

tl::expected<void, ScreeningError> check(const QUrl &base)
{
    const QString scheme = base.scheme().toLower();
    const bool allowed = (scheme == "https"_L1 && !base.host().isEmpty()) || (scheme == "file"_L1 && base.isLocalFile())
        || (scheme == "http"_L1 && isLoopbackHost(base.host()));
    if (allowed)
        return {};
    return tl::unexpected(ScreeningError::invalidData(u"the screening address must use https or a local folder"_s));
}

QUrl listUrl(const QUrl &base, const QString &path)
{
    QUrl url(base);
    QString joined = url.path();
    // With the slash added, "/lists" gives "/lists/data/pep.json" rather than
    // "/listsdata/pep.json".
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    url.setPath(joined + path);
    return url;
}

} // namespace ScreeningDataAddress
