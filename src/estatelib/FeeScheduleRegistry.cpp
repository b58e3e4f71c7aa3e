#include "estatelib/FeeScheduleRegistry.h"

#include "foundation/json/JsonObjectReader.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

template <typename Schedule>
tl::expected<Schedule, BundledScheduleLoader::LoadError> load(const DataBundle &bundle, const QString &name)
{
    using Error = BundledScheduleLoader::LoadError;
    const std::optional<QString> path = bundle.resourcePath(name);
    if (!path)
        return tl::unexpected(Error{Error::Kind::fileNotFound, name, {}});
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return tl::unexpected(Error{Error::Kind::fileUnreadable, name, file.errorString()});
    const auto document = JsonObjectReader::parse(file.readAll());
    const auto schedule = document ? Schedule::fromJson(*document) : tl::unexpected(document.error());
    if (!schedule)
        return tl::unexpected(Error{Error::Kind::decodingFailed, name, schedule.error().description()});
    return *schedule;
}

QDateTime startOfSydneyDay(const QDateTime &instant)
{
    const QTimeZone sydney = timeZone(Jurisdiction::nsw);
    return instant.toTimeZone(sydney).date().startOfDay(sydney);
}

template <typename Schedule>
tl::expected<Schedule, FeeScheduleRegistry::LookupError> inForce(const QList<Schedule> &schedules,
                                                                 const QDateTime &date)
{
    const QDateTime target = startOfSydneyDay(date);
    const Schedule *best = nullptr;
    for (const Schedule &schedule : schedules) {
        if (startOfSydneyDay(schedule.effectiveFrom) > target)
            continue;
        if (!best || schedule.effectiveFrom > best->effectiveFrom)
            best = &schedule;
    }
    if (!best)
        return tl::unexpected(FeeScheduleRegistry::LookupError{date});
    return *best;
}

} // namespace

tl::expected<ProgressiveSchedule, BundledScheduleLoader::LoadError> BundledScheduleLoader::loadProgressive(
    const QString &name) const
{
    return load<ProgressiveSchedule>(bundle, name);
}

tl::expected<SteppedSchedule, BundledScheduleLoader::LoadError> BundledScheduleLoader::loadStepped(
    const QString &name) const
{
    return load<SteppedSchedule>(bundle, name);
}

tl::expected<FeeScheduleRegistry, BundledScheduleLoader::LoadError> FeeScheduleRegistry::bundled(
    const DataBundle &bundle)
{
    const BundledScheduleLoader loader{bundle};
    const auto professional = loader.loadProgressive(u"nsw.professional.2025"_s);
    if (!professional)
        return tl::unexpected(professional.error());
    const auto filing = loader.loadStepped(u"nsw.filing.2025"_s);
    if (!filing)
        return tl::unexpected(filing.error());
    return FeeScheduleRegistry{{*professional}, {*filing}};
}

tl::expected<ProgressiveSchedule, FeeScheduleRegistry::LookupError> FeeScheduleRegistry::professionalSchedule(
    Jurisdiction, const QDateTime &date) const
{
    return inForce(professionalSchedules, date);
}

tl::expected<SteppedSchedule, FeeScheduleRegistry::LookupError> FeeScheduleRegistry::filingSchedule(
    Jurisdiction, const QDateTime &date) const
{
    return inForce(filingSchedules, date);
}
