#pragma once

#include <QString>

// The number of matter packs ("matter types") in a templates folder: its immediate, non-hidden
// subfolders that hold an entry named "matter.json" (of any kind). Deeper levels are not searched;
// a folder that cannot be listed counts 0. Reads the file system only: run it off the main thread.
int countMatterPacks(const QString &templatesFolder);

// "Found 1 matter type", "Found 3 matter types".
QString matterTypesFoundText(int count);
