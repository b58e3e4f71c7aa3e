#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// Colour labels of matter folders, kept as tag names in the extended attribute "user.xdg.tags"
// (comma-separated), which desktop file managers show as the folder's tags.
namespace FinderColourLabel {

inline constexpr auto kAttributeName = "user.xdg.tags";

// 1 "Gray", 2 "Green", 3 "Purple", 4 "Blue", 5 "Yellow", 6 "Red", 7 "Orange".
const QMap<int, QString> &finderLabelNamesByNumber();

// The first entry of `labels` whose key contains the practitioner text or is contained in it,
// ignoring case: its key and label number.
std::optional<std::pair<QString, int>> matchPractitioner(const QMap<QString, int> &labels, const QString &practitioner);

// Replaces the folder's tags with `tags`; the system's description of a failure.
tl::expected<void, UserFacingError> writeTags(const QString &path, const QStringList &tags);
// The folder's tags (empty when it has none or they cannot be read).
QStringList readTags(const QString &path);

// Applies label `number` to the folder: its colour's tag; a number without a colour fails.
tl::expected<void, UserFacingError> applyLabelNumber(const QString &path, int number);

} // namespace FinderColourLabel
