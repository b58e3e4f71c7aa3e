#pragma once

#include <QString>

// The kind of a precedent file, from its extension.
enum class PrecedentFileType { word, wordLegacy, rtf, excel, pdf, other };

// "docx" word, "doc" wordLegacy, "rtf" rtf, "xlsx" excel, "pdf" pdf (any letter case); else other.
PrecedentFileType precedentFileType(const QString &pathExtension);
