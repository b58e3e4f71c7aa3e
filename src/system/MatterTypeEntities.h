#pragma once

#include "records/templates/MatterTemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

// One matter type as the desktop's automation actions offer it: one template of the library.
struct MatterTypeEntity
{
    QString id;   // the template's id
    QString name; // the template's name

    bool operator==(const MatterTypeEntity &other) const = default;
};

// The matter types of a template list, in library order.
namespace MatterTypeEntities {
// One entity per identifier that names a template exactly, in the identifiers' order.
QList<MatterTypeEntity> forIdentifiers(const QList<MatterTemplate> &templates, const QStringList &identifiers);
// The templates whose lower-cased name or id contains the lower-cased text (not trimmed); every
// template for an empty text.
QList<MatterTypeEntity> matching(const QList<MatterTemplate> &templates, const QString &text);
QList<MatterTypeEntity> all(const QList<MatterTemplate> &templates);
} // namespace MatterTypeEntities
