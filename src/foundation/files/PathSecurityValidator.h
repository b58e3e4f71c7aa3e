#pragma once

#include <QString>

#include <tl/expected.hpp>

#include <optional>

// Refuses paths that leave an allowed folder, contain traversal sequences or pass through a
// symbolic link below that folder. Safe to call from any thread.
class PathSecurityValidator final
{
public:
    enum class ValidationError {
        pathTraversalAttempt,
        pathOutsideAllowedDirectory,
        invalidPath,
        symlinkNotAllowed,
        supersededPrecedent,
    };
    // The text the user sees.
    static QString description(ValidationError error);

    // Passes when `path` is `root` or lies inside it and neither the path nor any folder between
    // the root and it is a symbolic link. Parts of the path that do not exist yet pass.
    static tl::expected<void, ValidationError> validate(const QString &path, const QString &root);

    // As validate() against the configured matters root; no (or a blank) root is `invalidPath`.
    static tl::expected<void, ValidationError> validateWithinMattersRoot(const QString &path,
                                                                         const std::optional<QString> &mattersRoot);

    PathSecurityValidator() = delete;
};
