#pragma once

#include "matters/MatterSearchResult.h"

#include <QList>
#include <QString>

// What a matter number comes to in a list of indexed matters.
struct MatterFolderResolution
{
    enum class Kind {
        single,
        duplicate,
        notFound
    };

    Kind kind = Kind::notFound;
    // single: the matter folder.
    QString folder;
};

// Turns a matter number into its one folder among indexed matters.
class MatterEntityResolver final
{
public:
    // The entries whose number equals `matterNumber` exactly: one gives its folder, more than one a
    // duplicate, none notFound.
    static MatterFolderResolution resolve(const QString &matterNumber, const QList<MatterSearchResult> &matters);

    MatterEntityResolver() = delete;
};
