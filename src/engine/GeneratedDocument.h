#pragma once

#include "foundation/json/JsonDecodeError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <optional>

// One precedent's outcome in a render answer.
struct GeneratedDocument final
{
    // How complete a rendered document is.
    struct Completeness final
    {
        // A paragraph left out of the output.
        struct Dropped final
        {
            int paragraphIdx = 0;
            QString anchor;
            bool operator==(const Dropped &) const = default;
        };
        // A placeholder rendered without a value.
        struct MissingField final
        {
            QString key;
            bool operator==(const MissingField &) const = default;
        };
        // A placeholder the engine failed to parse.
        struct MalformedTag final
        {
            QString key;
            bool operator==(const MalformedTag &) const = default;
        };

        bool complete = false;
        QList<Dropped> droppedParagraphs;
        QList<MissingField> missingFields;
        QList<MalformedTag> malformedTags;

        static tl::expected<Completeness, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path);
        QJsonObject toJson() const;
        bool operator==(const Completeness &) const = default;
    };

    // The precedent's path exactly as written in the template list.
    QString templatePath;
    // The path of the document written.
    QString output;
    bool success = false;
    std::optional<QString> error;
    std::optional<Completeness> completeness;

    static tl::expected<GeneratedDocument, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                     const QStringList &path = {});
    QJsonObject toJson() const;

    bool operator==(const GeneratedDocument &) const = default;
};
