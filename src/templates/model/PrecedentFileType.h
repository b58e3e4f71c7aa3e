#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The kind of a precedent document, from its file extension; stored by its raw value.
enum class PrecedentFileType { word, wordLegacy, rtf, excel, pdf, other };

// "docx", "doc", "rtf", "xlsx", "pdf", "other".
QString precedentFileTypeRawValue(PrecedentFileType type);
// Exactly one of the six raw values; none for any other text.
std::optional<PrecedentFileType> precedentFileTypeFromRawValue(QStringView text);
// The type of an extension (without the dot, any case); `other` for an unknown or empty one.
PrecedentFileType precedentFileTypeFromPathExtension(QStringView extension);
// Whether a lower-cased extension is one that precedent listings include ("docx", "xlsx", "rtf",
// "doc", "pdf").
bool isPrecedentExtension(QStringView lowercasedExtension);
