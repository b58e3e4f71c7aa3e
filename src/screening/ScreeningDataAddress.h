#pragma once

#include "screening/ScreeningError.h"

#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

// Where the practice publishes its screening lists: a base address under which "data/sanctions.json"
// and "data/pep.json" are read. An https web address, a `file://` folder on the practice's shared
// drive, or (for local test servers) http on this machine's loopback; nothing else is asked.
namespace ScreeningDataAddress {

// The base address of the setting: its text read as an absolute URL, else the built-in address.
QUrl baseUrl(const QString &setting);

// Whether lists may be read from `base`: invalidData "the screening address must use https or a
// local folder" otherwise.
tl::expected<void, ScreeningError> check(const QUrl &base);

// `path` ("data/sanctions.json") appended to the base's path as path components.
QUrl listUrl(const QUrl &base, const QString &path);

} // namespace ScreeningDataAddress
