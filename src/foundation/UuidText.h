#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// The text form of identifiers in record files: the canonical 36-character hyphenated form,
// written in upper case; either case is read.
class UuidText final
{
public:
    // 8-4-4-4-12 hexadecimal digits and nothing else (no braces, no spaces); nothing otherwise.
    static std::optional<QUuid> parse(QStringView text);
    static QString format(const QUuid &uuid);
    // A new random (version 4) identifier in its upper-case text form.
    static QString newText();
};
