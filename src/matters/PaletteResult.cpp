#include "matters/PaletteResult.h"

QString PaletteResult::id() const
{
    if (const PaletteMatterInput *row = matter())
        return QStringLiteral("matter:") + row->folderURL;
    return QStringLiteral("action:") + action()->id;
}
