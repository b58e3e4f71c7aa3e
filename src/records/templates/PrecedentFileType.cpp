/*
 * Maps file extensions to precedent types through a fixed list and the raw value table.
 */
#include "records/templates/PrecedentFileType.h"

PrecedentFileType precedentFileTypeFromPathExtension(QStringView extension)
{
    const QString lowered = extension.toString().toLower();
    if (!isPrecedentExtension(lowered))
        return PrecedentFileType::other;
    return fromRawValue<PrecedentFileType>(lowered).value_or(PrecedentFileType::other);
}

bool isPrecedentExtension(QStringView lowercasedExtension)
{
    // An extension added here also needs a raw value in the table, or it still reads as `other`.
    return lowercasedExtension == u"docx" || lowercasedExtension == u"xlsx" || lowercasedExtension == u"rtf"
        || lowercasedExtension == u"doc" || lowercasedExtension == u"pdf";
}
