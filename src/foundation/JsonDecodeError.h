#pragma once

#include <QString>
#include <QStringList>

// The keys (and "Index N" list positions) on the way from the document's root to a value.
using JsonPath = QStringList;

// Why a JSON value could not be read as a record. The kinds, the path, the expected type's short
// name ("String", "Bool", "Int", "Double", "Date", "UUID", "Array", "Dictionary") and the
// description are what readers turn into explanations for people.
struct JsonDecodeError
{
    enum class Kind {
        TypeMismatch, // a value of the wrong JSON type
        ValueNotFound, // null where a value is required
        KeyNotFound, // a required key is missing
        DataCorrupted, // not JSON, or a value of the right type that does not read (a bad date text)
    };

    Kind kind = Kind::DataCorrupted;
    // For KeyNotFound: the path of the enclosing object; otherwise the path of the failing value.
    JsonPath codingPath;
    // For KeyNotFound: the missing key.
    QString key;
    // For TypeMismatch and ValueNotFound: the short name of the type that was expected.
    QString expectedType;
    // The reader's own description of the problem.
    QString debugDescription;

    static JsonDecodeError typeMismatch(const JsonPath &path, const QString &expectedType, const QString &found);
    static JsonDecodeError valueNotFound(const JsonPath &path, const QString &expectedType);
    static JsonDecodeError keyNotFound(const JsonPath &enclosingPath, const QString &key);
    static JsonDecodeError dataCorrupted(const JsonPath &path, const QString &description);

    // The path joined with "." ("calendar.entries.Index 0.status").
    QString pathText() const;
    // A short general sentence, as an error's localized description.
    QString localizedDescription() const;
    // One line naming the kind, the path and the description, for logs and other messages.
    QString detailedDescription() const;
};

// Why a record could not be written as JSON (a number that JSON cannot hold, an invalid date).
struct JsonEncodeError
{
    JsonPath codingPath;
    QString description;

    QString detailedDescription() const;
};
