#pragma once

#include "records/Client.h"
#include "records/MatterDestination.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The render context is the map the document engine fills a precedent's placeholders from: a
// JSON object of dotted field keys (mostly text values) plus the keys the builders add:
// "matter.number", "_user_edited_keys", "destinations", "_output_filename" and, in the full
// context, the first client's capitals and camel-case name keys. The builders keep no state and
// never fail.

// The values, "matter.number" as an alias of a non-empty "matter.matter_number" when the values
// hold no "matter.number", and "_user_edited_keys" (sorted) when any key was edited by hand.
QJsonObject makeBaseRenderContext(const QHash<QString, QString> &values, const QSet<QString> &userEditedKeys);

// The general documents of a matter: the base context, "destinations" (each destination's template
// row, in the matter's order; an empty list when there are none) and the settlement figures the
// caller computed from the form (the snapshot's context values), which replace form values except
// under keys the user edited. No figures (no price or settlement date in the form) adds none.
QJsonObject makeRenderContext(const QHash<QString, QString> &values, const QList<MatterDestination> &destinations,
                              const std::optional<QHash<QString, QString>> &settlementValues,
                              const QSet<QString> &userEditedKeys);

// A letter to one institution: the base context without edited keys, the institution's
// "institution." values over the form's, and "_output_filename".
QJsonObject makeRenderContext(const QHash<QString, QString> &values, const QHash<QString, QString> &institutionValues,
                              const QString &outputFilename);

// What the full context takes from a matter's metadata (its number, title, type, first client and
// edited keys, and its flattened field values).
struct MatterMetadata;

struct FullRenderContextSource
{
    // The metadata's flattened field values (matter keys, every client, group and grant keys,
    // custom data).
    QHash<QString, QString> flattenedFieldValues;
    QString matterNumber;
    QString matterTitle;
    QString matterType;
    std::optional<Client> firstClient;
    QSet<QString> userEditedKeys;

    // What a matter's metadata record gives.
    static FullRenderContextSource from(const MatterMetadata &metadata);
};

// The context of the new-document screens and the mirror-wills batch: the flattened values, the
// matter's number, title and type, the first client's values with its capitals and camel-case
// name keys, then `values` over everything; every key of `values` counts as edited.
QJsonObject makeFullRenderContext(const FullRenderContextSource &metadata, const QHash<QString, QString> &values);

// Adds each further value whose key the context lacks or holds as empty text; any other value of
// the context stays.
void mergeMissingValues(const QJsonObject &further, QJsonObject &context);
