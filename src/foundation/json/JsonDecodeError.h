#pragma once

#include <QString>
#include <QStringList>

// Why a strict JSON reader refused its input, and where. The four kinds are the ways a record read
// can fail: a value of the wrong JSON type, null where a value is required, a missing required key,
// and data that is not what it claims to be (malformed JSON, an unknown enumeration text, a number
// that does not fit). Callers that owe the user a wording of their own build it from these members.
struct JsonDecodeError final
{
    enum class Kind {
        TypeMismatch,
        ValueNotFound,
        KeyNotFound,
        DataCorrupted
    };

    Kind kind = Kind::DataCorrupted;
    // Keys on the way to the failing value (for KeyNotFound: to the enclosing object); a list
    // position is written "Index <n>", counted from 0.
    QStringList codingPath;
    // The short name of the expected type ("String", "Bool", "Int", "Double", "Array<Any>",
    // "Dictionary<String, Any>") for TypeMismatch and ValueNotFound.
    QString expectedType;
    // The missing key (KeyNotFound).
    QString key;
    // The reader's own description of the problem.
    QString detail;

    static JsonDecodeError typeMismatch(const QStringList &path, const QString &expected, const QString &detail);
    static JsonDecodeError valueNotFound(const QStringList &path, const QString &expected);
    static JsonDecodeError keyNotFound(const QStringList &path, const QString &key);
    static JsonDecodeError dataCorrupted(const QStringList &path, const QString &detail);

    // The coding path joined with ".", empty at the top level.
    QString pathText() const;
    // One line for people, naming the place and the problem.
    QString description() const;

    bool operator==(const JsonDecodeError &) const = default;
};
