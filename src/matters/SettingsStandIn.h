#pragma once

#include <QString>

// Stand-ins until the settings service lands; replaced by its own types then.

// The matter-number format setting, in the setting's order.
enum class MatterNumberFormat { yearSequential, pureSequential, yearShortSequential };

// A file copied into every new matter: `sourcePath` relative to the template's precedents folder,
// `destinationFolder` relative to the matter folder (possibly empty).
struct StarterFile
{
    QString id;
    QString sourcePath;
    QString destinationFolder;
    QString description;
};
