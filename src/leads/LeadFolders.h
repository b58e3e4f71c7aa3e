#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QDateTime>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// Names of lead folders: "<yyyy-MM-dd> - PNM - <name>[-<n>]".

// " - PNM - ".
QString leadFolderMarker();

// The free path of a new lead folder for `leadName` in `root`, dated `date` (the device's time
// zone); the plain name first, then "-2" up to "-50". Does not create the folder. Fails with the
// system's "file exists" text when all fifty names are taken.
tl::expected<QString, UserFacingError> createLeadFolder(const QString &leadName, const QString &root,
                                                        const QDateTime &date);

// The path `folder` should move to so that its name matches `leadName` (its date part kept), or
// nothing when it already matches, has no marker, or every candidate name is taken. Moves nothing.
std::optional<QString> renameLeadFolderToMatch(const QString &folder, const QString &leadName);

// A lead name as a folder name part: trimmed, "(no description)" when empty, / \ : * ? " < > |
// and line breaks and tabs turned into "-", white space collapsed, cut to 40 characters.
QString sanitisedLeadFolderName(const QString &leadName);

// `name` without a trailing "-<digits>" numbering suffix.
QString removingFolderNumberSuffix(const QString &name);

// `date` moved forward by `days` weekdays in Sydney time (weekends skipped, holidays not), the
// time of day kept. Zero or fewer days give the date unchanged.
QDateTime addBusinessDays(int days, const QDateTime &date);
