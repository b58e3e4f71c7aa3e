#include "templates/model/PrecedentFileType.h"

#include "foundation/json/RawValueTable.h"

namespace {
constexpr RawValueTable<PrecedentFileType, 6> kRawValues({{
    {PrecedentFileType::word, "docx"},
    {PrecedentFileType::wordLegacy, "doc"},
    {PrecedentFileType::rtf, "rtf"},
    {PrecedentFileType::excel, "xlsx"},
    {PrecedentFileType::pdf, "pdf"},
    {PrecedentFileType::other, "other"},
}});
} // namespace

QString precedentFileTypeRawValue(PrecedentFileType type)
{
    return kRawValues.raw(type);
}

std::optional<PrecedentFileType> precedentFileTypeFromRawValue(QStringView text)
{
    return kRawValues.parse(text);
}

PrecedentFileType precedentFileTypeFromPathExtension(QStringView extension)
{
    const QString lowered = extension.toString().toLower();
    if (!isPrecedentExtension(lowered))
        return PrecedentFileType::other;
    return kRawValues.parse(lowered).value_or(PrecedentFileType::other);
}

bool isPrecedentExtension(QStringView lowercasedExtension)
{
    return lowercasedExtension == u"docx" || lowercasedExtension == u"xlsx" || lowercasedExtension == u"rtf"
        || lowercasedExtension == u"doc" || lowercasedExtension == u"pdf";
}
