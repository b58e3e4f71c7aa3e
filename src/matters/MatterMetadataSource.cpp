#include "matters/MatterMetadataSource.h"

#include <QMutex>

namespace {

QMutex g_mutex;
MatterMetadataSource g_shared;

} // namespace

const MatterMetadataSource &MatterMetadataSource::shared()
{
    QMutexLocker lock(&g_mutex);
    return g_shared;
}

void MatterMetadataSource::setShared(MatterMetadataSource source)
{
    QMutexLocker lock(&g_mutex);
    g_shared = std::move(source);
}
