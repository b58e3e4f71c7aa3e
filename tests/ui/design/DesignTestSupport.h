#pragma once

#include "foundation/numbers/Decimal.h"
#include "records/Client.h"
#include "records/PlainDate.h"

#include <QString>

#include <optional>
#include <utility>

// A birthday the date fields are asked to read and show.
inline const PlainDate kBirthday{1948, 3, 14};

// The decimal `text` reads as; the text must be a number.
inline Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

// A client with `id`, `name` and, when given, an e-mail address and a phone number.
inline Client client(const char *id, const char *name, std::optional<QString> email = std::nullopt,
                     std::optional<QString> phone = std::nullopt)
{
    Client c;
    c.id = QString::fromUtf8(id);
    c.fullName = QString::fromUtf8(name);
    c.email = std::move(email);
    c.phone = std::move(phone);
    return c;
}
