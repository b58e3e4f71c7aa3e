#pragma once

#include <QString>

// Reading a matter folder's name, such as "2024-00012 - BROWN Alice - Purchase of 1 Main St".

// The leading matter-number token ("2024-00012"; one trailing "-" dropped); empty for an empty name.
QString matterNumberToken(const QString &folderName);

// The name without a leading "<matterNumber> - " or "<matterNumber> " (not trimmed).
QString stripMatterNumberPrefix(const QString &folderName, const QString &matterNumber);

// The client part of the name for display ("BROWN Alice"); the whole folder name when nothing but
// hyphens would be left.
QString matterFolderDisplayName(const QString &folderName, const QString &matterNumber);
