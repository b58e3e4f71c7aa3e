#pragma once

#include "estatelib/DataBundle.h"
#include "estatelib/ReferenceDataError.h"

#include "foundation/json/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>

#include <tl/expected.hpp>

#include <functional>
#include <type_traits>

// Reading a versioned reference data file: the shipped copy from the bundle, and a cached copy
// that replaces it when its "dataVersion" is equal or higher. A cached copy that cannot be read is
// passed over silently.
class ReferenceDataFile final
{
public:
    ReferenceDataFile() = delete;

    template <typename T>
    using Decode = std::function<tl::expected<T, JsonDecodeError>(const QJsonValue &, const QStringList &)>;

    template <typename T>
    static tl::expected<T, ReferenceDataError> loadFrom(const QString &path, const Decode<T> &decode)
    {
        const auto document = readDocument(path);
        if (!document)
            return tl::unexpected(document.error());
        const auto decoded = decode(*document, {});
        if (!decoded)
            return tl::unexpected(
                ReferenceDataError{ReferenceDataError::Kind::decodingFailed, path, decoded.error().description()});
        return *decoded;
    }

    template <typename T>
    static tl::expected<T, ReferenceDataError> loadShipped(const DataBundle &bundle, const QString &name,
                                                           const Decode<T> &decode)
    {
        const std::optional<QString> path = bundle.resourcePath(name);
        if (!path)
            return tl::unexpected(ReferenceDataError{ReferenceDataError::Kind::fileNotFound, name,
                                                     QStringLiteral("The reference data file is missing.")});
        return loadFrom<T>(*path, decode);
    }

    // T has a `dataVersion` member.
    template <typename T>
    static tl::expected<T, ReferenceDataError> load(const DataBundle &bundle, const QString &name,
                                                    const QString &cachedPath, const Decode<T> &decode)
    {
        const auto shipped = loadShipped<T>(bundle, name, decode);
        if (!shipped)
            return shipped;
        const auto cached = loadFrom<T>(cachedPath, decode);
        if (!cached || cached->dataVersion < shipped->dataVersion)
            return shipped;
        return cached;
    }

private:
    static tl::expected<QJsonValue, ReferenceDataError> readDocument(const QString &path);
};
