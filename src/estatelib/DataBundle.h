#pragma once

#include <QString>

#include <optional>

// A folder of reference-data resources: the library's own data embedded as Qt resources, or, in
// tests, any folder. A resource is "<root>/<name>.<extension>".
struct DataBundle final
{
    QString root;

    // The library's embedded reference data.
    static DataBundle embedded();

    // The file of a resource, when the bundle holds one.
    std::optional<QString> resourcePath(const QString &name, const QString &extension = QStringLiteral("json")) const;

    bool operator==(const DataBundle &) const = default;
};

// `bundle` when given, otherwise the embedded one.
DataBundle dataPackageBundle(const std::optional<DataBundle> &bundle = std::nullopt);
