#include "ui/home/model/ProcessingTimesModel.h"

#include "dashboard/CourtUpdateService.h"
#include "dashboard/LRSUpdateService.h"
#include "foundation/time/Clock.h"
#include "platform/UrlOpener.h"

#include <QDate>

ProcessingTimesModel::ProcessingTimesModel(const Services &services, QObject *parent)
    : ViewModel(parent), m_services(services), m_expanded(m_services.expanded)
{ }

ProcessingTimesModel::~ProcessingTimesModel() = default;

void ProcessingTimesModel::follow(const CourtUpdateService &court, const LRSUpdateService &landRegistry)
{
    const auto read = [this, &court, &landRegistry] {
        setFeeds(Feeds{.court = court.categories(),
                       .processingWeek = court.processingWeek(),
                       .courtUpdated = court.updatedDate(),
                       .courtLoading = court.isLoading(),
                       .landRegistry = landRegistry.categories(),
                       .landRegistryUpdated = landRegistry.updatedDate(),
                       .landRegistryLoading = landRegistry.isLoading()});
    };
    for (auto changed : {&ProcessingFeedService::updatedDateChanged, &ProcessingFeedService::isLoadingChanged}) {
        connect(&court, changed, this, read);
        connect(&landRegistry, changed, this, read);
    }
    connect(&court, &CourtUpdateService::categoriesChanged, this, read);
    connect(&court, &CourtUpdateService::processingWeekChanged, this, read);
    connect(&landRegistry, &LRSUpdateService::categoriesChanged, this, read);
    read();
}

void ProcessingTimesModel::setFeeds(const Feeds &feeds)
{
    m_feeds = feeds;
    emit feedsChanged();
}

void ProcessingTimesModel::toggleExpanded()
{
    m_expanded = !m_expanded;
    if (m_services.storeExpanded)
        m_services.storeExpanded(m_expanded);
    emit expandedChanged();
}

bool ProcessingTimesModel::failed() const
{
    return !hasCourt() && !hasLandRegistry() && !loading();
}

QString ProcessingTimesModel::processingWeekText() const
{
    if (m_feeds.processingWeek.isEmpty())
        return {};
    return QStringLiteral("Processing week: ") + m_feeds.processingWeek;
}

QList<ProcessingTimesModel::Line> ProcessingTimesModel::courtLines() const
{
    const QDate today = m_services.clock.now().toLocalTime().date();
    QList<Line> lines;
    for (const ProcessingFeeds::CourtUpdateCategory &category : m_feeds.court) {
        QString figures = category.dates;
        if (const std::optional<qint64> days = CourtUpdateService::formatProcessingWeek(category.dates, today))
            figures += QStringLiteral(" (") + QString::number(*days) + QStringLiteral("d)");
        lines.append(Line{.type = category.type, .figures = figures, .lag = std::nullopt});
    }
    return lines;
}

QList<ProcessingTimesModel::Line> ProcessingTimesModel::landRegistryLines() const
{
    QList<Line> lines;
    for (const ProcessingFeeds::LRSUpdateCategory &category : m_feeds.landRegistry)
        lines.append(Line{.type = category.type,
                          .figures = category.verb + QLatin1Char(' ') + category.date,
                          .lag = category.lagDays ? std::optional(
                                     QStringLiteral("(") + QString::number(*category.lagDays) + QStringLiteral("d)"))
                                                  : std::nullopt});
    return lines;
}

std::optional<QString> ProcessingTimesModel::footerText() const
{
    const std::optional<QDateTime> latest = latestUpdateDate(m_feeds.courtUpdated, m_feeds.landRegistryUpdated);
    if (!latest)
        return std::nullopt;
    return QStringLiteral("Updated ") + relativeAgeText(*latest, m_services.clock.now()).toLower();
}

void ProcessingTimesModel::openProbateTimes()
{
    const QUrl url(QString::fromLatin1(kCourtSite) + QLatin1String(kCourtPath));
    if (url.isValid())
        (void)m_services.urlOpener.openUrl(url);
}

void ProcessingTimesModel::openLandRegistryTimes()
{
    const QUrl url(QString::fromLatin1(kLandRegistrySite) + QLatin1String(kLandRegistryPath));
    if (url.isValid())
        (void)m_services.urlOpener.openUrl(url);
}

std::optional<QDateTime> ProcessingTimesModel::latestUpdateDate(const std::optional<QDateTime> &court,
                                                                const std::optional<QDateTime> &landRegistry)
{
    if (!court)
        return landRegistry;
    if (!landRegistry)
        return court;
    return *landRegistry >= *court ? landRegistry : court;
}

QString ProcessingTimesModel::relativeAgeText(const QDateTime &instant, const QDateTime &now)
{
    const qint64 elapsed = instant.secsTo(now);
    if (elapsed < 60)
        return QStringLiteral("Just now");
    if (elapsed < 3600)
        return QStringLiteral("In the last hour");
    const QDate day = instant.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    const double days = double(elapsed) / 86400.0;
    if (days < 7) {
        const auto whole = qint64(days);
        return whole == 1 ? QStringLiteral("1 day ago") : QString::number(whole) + QStringLiteral(" days ago");
    }
    if (days < 14)
        return QStringLiteral("Last week");
    if (days < 30)
        return QString::number(qint64(days / 7)) + QStringLiteral(" weeks ago");
    const auto months = qint64(days / 30);
    return months == 1 ? QStringLiteral("1 month ago") : QString::number(months) + QStringLiteral(" months ago");
}
