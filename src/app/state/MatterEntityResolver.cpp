#include "app/state/MatterEntityResolver.h"

MatterFolderResolution MatterEntityResolver::resolve(const QString &matterNumber,
                                                     const QList<MatterSearchResult> &matters)
{
    MatterFolderResolution resolution;
    int matches = 0;
    for (const MatterSearchResult &matter : matters) {
        if (matter.matterNumber != matterNumber)
            continue;
        if (++matches == 1)
            resolution.folder = matter.folderURL;
    }
    if (matches == 1)
        resolution.kind = MatterFolderResolution::Kind::single;
    else if (matches > 1)
        resolution = MatterFolderResolution{.kind = MatterFolderResolution::Kind::duplicate, .folder = {}};
    return resolution;
}
