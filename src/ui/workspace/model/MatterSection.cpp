#include "ui/workspace/model/MatterSection.h"

#include <QLatin1StringView>

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<MatterSection, const char *>, 7> kNames{{
    {MatterSection::overview, "overview"},
    {MatterSection::details, "details"},
    {MatterSection::settlement, "settlement"},
    {MatterSection::institutions, "institutions"},
    {MatterSection::estate, "estate"},
    {MatterSection::documents, "documents"},
    {MatterSection::invoices, "invoices"},
}};

} // namespace

const QList<MatterSection> &MatterSections::all()
{
    static const QList<MatterSection> sections = [] {
        QList<MatterSection> made;
        for (const auto &[section, name] : kNames)
            made.append(section);
        return made;
    }();
    return sections;
}

QString MatterSections::text(MatterSection section)
{
    for (const auto &[candidate, name] : kNames) {
        if (candidate == section)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<MatterSection> MatterSections::fromText(const QString &text)
{
    for (const auto &[section, name] : kNames) {
        if (text == QLatin1StringView(name))
            return section;
    }
    return std::nullopt;
}
