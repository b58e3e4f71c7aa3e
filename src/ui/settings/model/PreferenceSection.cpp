/*
 * Keeps the title and symbol of the settings sections in one table and answers the lookups from
 * it. From section to text, the enum's value is the index; from title to section, the rows are
 * scanned.
 */
#include "ui/settings/model/PreferenceSection.h"

namespace {
struct Row
{
    PreferenceSection section;
    const char *title;
    const char *symbol;
};

// The rows follow the enum's declaration order, because rowOf() uses the enumerator's number as
// the index: notion is 3 and finds the fourth row. A new section needs its row at the same
// position as its enumerator.
constexpr Row kRows[] = {
    {PreferenceSection::general, "General", "gear"},
    {PreferenceSection::matters, "Matters", "folder.badge.gearshape"},
    {PreferenceSection::paths, "Paths", "externaldrive"},
    {PreferenceSection::notion, "Notion", "link"},
    {PreferenceSection::updates, "Updates", "arrow.triangle.2.circlepath"},
    {PreferenceSection::diagnostics, "Diagnostics", "stethoscope"},
    {PreferenceSection::firmSetup, "Firm Setup", "briefcase"},
    {PreferenceSection::legal, "Legal", "doc.text"},
};

const Row &rowOf(PreferenceSection section)
{
    return kRows[static_cast<int>(section)];
}
} // namespace

namespace PreferenceSections {

const QList<PreferenceSection> &all()
{
    static const QList<PreferenceSection> sections = [] {
        QList<PreferenceSection> list;
        for (const Row &row : kRows)
            list.append(row.section);
        return list;
    }();
    return sections;
}

QString title(PreferenceSection section)
{
    return QLatin1String(rowOf(section).title);
}

std::optional<PreferenceSection> fromTitle(const QString &title)
{
    for (const Row &row : kRows) {
        if (title == QLatin1String(row.title))
            return row.section;
    }
    return std::nullopt;
}

QString symbolName(PreferenceSection section)
{
    return QLatin1String(rowOf(section).symbol);
}

QString controlId(PreferenceSection section)
{
    // Spaces stay: firmSetup gives "prefs.section.firm setup".
    return QStringLiteral("prefs.section.") + title(section).toLower();
}

} // namespace PreferenceSections
