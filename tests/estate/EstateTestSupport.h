#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/PlainDate.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <utility>

inline void PrintTo(const Decimal &value, std::ostream *out)
{
    *out << value.toPlainText().toStdString();
}

inline void PrintTo(const PlainDate &date, std::ostream *out)
{
    *out << date.toString().toStdString();
}

// A decimal from its plain text ("1234.56"); 0 for anything else, which no test writes.
inline Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value_or(Decimal());
}

// A field-value map from pairs of UTF-8 texts.
inline QHash<QString, QString> form(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    QHash<QString, QString> values;
    for (const auto &[key, value] : pairs)
        values.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    return values;
}
