#pragma once

#include "records/templates/PrecedentFileType.h"

#include <QHashFunctions>
#include <QString>

// One precedent document of a template pack, as one listing found it. Equal when all members are.
struct PrecedentFile final
{
    // A new UUID text for every listing.
    QString id;
    // The path below the precedents folder, "/" between folders ("Letters/Welcome.docx").
    QString name;
    // The location as the folder walk found it (symbolic links not resolved).
    QString path;
    PrecedentFileType type = PrecedentFileType::other;

    bool operator==(const PrecedentFile &) const = default;
};

inline size_t qHash(const PrecedentFile &file, size_t seed = 0) noexcept
{
    return qHashMulti(seed, file.id, file.name, file.path, int(file.type));
}
