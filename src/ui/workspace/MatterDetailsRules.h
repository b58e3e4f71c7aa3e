#pragma once

#include "records/templates/MatterTemplate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The decisions of the matter's details tab that need no widget.
namespace MatterDetailsRules {

// Where a jump to a field lands: the block holding it and the stage the form shows that block under
// (empty for a template without stages).
struct FieldJump
{
    QString blockID;
    QString stage;
    bool operator==(const FieldJump &) const = default;
};

// The first block, in template order, holding a field with `key`, and its stage: the block's own,
// or the first stage for a block that names none (the form shows it there). None when no block
// holds the key.
std::optional<FieldJump> fieldJump(const MatterTemplate &matterTemplate, const QString &key);

// The stored values as the no-template notice lists them: every key with its value, keys in plain
// character order (not the locale's).
QList<std::pair<QString, QString>> rawDataRows(const QHash<QString, QString> &values);

} // namespace MatterDetailsRules
