#pragma once

#include <QString>

// Names typed into the calculator's add rows.
namespace IntestacyNameText {

// `text` without spaces and tabs at either end; line breaks stay.
QString trimmed(const QString &text);

} // namespace IntestacyNameText
