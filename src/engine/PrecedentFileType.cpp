#include "engine/PrecedentFileType.h"

PrecedentFileType precedentFileType(const QString &pathExtension)
{
    const QString extension = pathExtension.toLower();
    if (extension == QLatin1String("docx"))
        return PrecedentFileType::word;
    if (extension == QLatin1String("doc"))
        return PrecedentFileType::wordLegacy;
    if (extension == QLatin1String("rtf"))
        return PrecedentFileType::rtf;
    if (extension == QLatin1String("xlsx"))
        return PrecedentFileType::excel;
    if (extension == QLatin1String("pdf"))
        return PrecedentFileType::pdf;
    return PrecedentFileType::other;
}
