#pragma once

#include "screening/ScreeningError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <tl/expected.hpp>

#include <optional>

// Which of the two screening lists a file holds. Its text ("sanctions", "pep") names the list in
// log lines and errors and names its cached copy.
enum class ScreeningListKind {
    sanctions,
    pep,
};

QString screeningListKindText(ScreeningListKind kind);

// One list file as received (or as read from the cache), before its entries are decoded: a UTF-8
// JSON object with an `entries` array, its declared digest and date.
struct ScreeningListFile final
{
    ScreeningListKind kind = ScreeningListKind::sanctions;
    QByteArray data;      // the file exactly as received
    QString json;         // the whole file as text
    QJsonDocument parsed; // the file's JSON object
    std::optional<QString> declaredSHA256;
    std::optional<QString> lastUpdated;

    // Reads the file's outline: invalidData "<kind> dataset is not valid UTF-8", or "<kind> dataset
    // is missing its entries array" when it is not a JSON object whose `lastUpdated` and `sha256`
    // are texts (or absent or null) and whose `entries` is an array.
    static tl::expected<ScreeningListFile, ScreeningError> parse(ScreeningListKind kind, const QByteArray &data);

    // Checks the declared digest (either letter case) against the SHA-256 of the bytes as received
    // and of the `entries` value written compact by QJsonDocument (keys sorted, UTF-8, "/" not
    // escaped): sha256Mismatch with the kind when neither matches. A file without a digest, or with
    // an empty one, passes unchecked. Logs the verification or the mismatch.
    tl::expected<void, ScreeningError> verify() const;

    // The lower-case hexadecimal SHA-256 of the `entries` value in that canonical form.
    QString entriesSHA256() const;
};
