#pragma once

#include <QHashFunctions>
#include <QString>

// A template pack whose live matter.json failed the structural check and was replaced, during a
// load, by its cached copy or by the basic template of its folder.
struct TemplateValidationFailure final
{
    // The cached template's name when the cached copy was used; the folder's name otherwise.
    QString templateName;
    // The check's user-facing text ("Invalid template: ...").
    QString reason;
    bool usedCachedFallback = false;

    // "<templateName>|<reason>|true" (or "|false").
    QString identity() const;

    bool operator==(const TemplateValidationFailure &) const = default;
};

inline size_t qHash(const TemplateValidationFailure &failure, size_t seed = 0) noexcept
{
    return qHashMulti(seed, failure.templateName, failure.reason, failure.usedCachedFallback);
}
