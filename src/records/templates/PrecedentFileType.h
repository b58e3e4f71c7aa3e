#pragma once

#include "foundation/json/EnumCoding.h"

#include <QString>
#include <QStringView>

// The kind of a precedent document, from its file extension; stored by its raw value.
enum class PrecedentFileType {
    word,
    wordLegacy,
    rtf,
    excel,
    pdf,
    other
};

template <>
struct EnumCoding<PrecedentFileType>
{
    static constexpr auto table = RawValueTable<PrecedentFileType, 6>({{
        {PrecedentFileType::word, "docx"},
        {PrecedentFileType::wordLegacy, "doc"},
        {PrecedentFileType::rtf, "rtf"},
        {PrecedentFileType::excel, "xlsx"},
        {PrecedentFileType::pdf, "pdf"},
        {PrecedentFileType::other, "other"},
    }});
};
// The type of an extension (without the dot, any case); `other` for an unknown or empty one.
PrecedentFileType precedentFileTypeFromPathExtension(QStringView extension);
// Whether a lower-cased extension is one that precedent listings include ("docx", "xlsx", "rtf",
// "doc", "pdf").
bool isPrecedentExtension(QStringView lowercasedExtension);
