#pragma once

#include <QString>

// Keys of the matter's own form fields that the view models read by name.
namespace MatterFieldKeys {

inline const QString kMatterType = QStringLiteral("matter.type");
inline const QString kMatterName = QStringLiteral("matter.name");

} // namespace MatterFieldKeys
