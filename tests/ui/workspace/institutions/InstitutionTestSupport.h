#pragma once

#include "records/MatterInstitution.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

// An estate pack whose one block holds the deceased's name.
inline const QByteArray kEstateTemplate = R"({"name": "Deceased Estate",
  "blocks": [{"id": "estate", "name": "Estate", "fields": [
    {"key": "deceased.full_name", "label": "Deceased", "type": "text"}]}]})";

// A new institution called `name`, with `value` at death and, when `liability`, marked a liability.
inline MatterInstitution named(const QString &name, std::optional<QString> value = std::nullopt, bool liability = false)
{
    MatterInstitution made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.valueAtDeath = std::move(value);
    if (liability)
        made.isLiability = true;
    return made;
}
