#pragma once

#include "records/Client.h"
#include "records/MatterMetadata.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The suffixes that follow "client.", "client1." or "client2." at the start of a key of `fields`
// ("client2.email" gives "email").
QSet<QString> clientKeySuffixes(const QHash<QString, QString> &fields);

// The values of one of a couple's mirror wills: the "client." keys describe will-maker number
// `willMaker` (1-based), the other spouse fills the "executor1" and "beneficiary" roles, and
// "_output_filename" names the document. `fields` is the matter's flattened field map and
// `clients` its client records in client order. Pure; with fewer than two clients, or a will-maker
// number outside them, only "_output_filename" = "Will.docx".
QHash<QString, QString> mirrorWillContext(const QHash<QString, QString> &fields, const QList<Client> &clients,
                                          int willMaker);

// The same over a matter's metadata: its flattened field map and its clients.
QHash<QString, QString> mirrorWillContext(const MatterMetadata &metadata, int willMaker);
