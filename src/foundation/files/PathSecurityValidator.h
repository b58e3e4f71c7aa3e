#pragma once

#include "foundation/errors/UserFacingError.h"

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

    // The first symbolic link at `path` or at a folder between `root` and it, as a path; none when
    // there is none or `path` is not inside `root`. The root itself may be a link.
    static std::optional<QString> firstLinkBelow(const QString &path, const QString &root);
    // Passes when `folder` lies inside `root` and neither it nor a folder between the root and it is
    // a symbolic link. Otherwise the error names the link (or says the folder is outside the root):
    // a folder of the shared tree that is a link is neither opened nor written into.
    static tl::expected<void, UserFacingError> requireRealFolderWithin(const QString &folder, const QString &root);

    PathSecurityValidator() = delete;
};
