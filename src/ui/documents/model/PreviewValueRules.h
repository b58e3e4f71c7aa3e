#pragma once

#include "ui/documents/model/DocumentPreview.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// How the document preview shows a render-context value and judges it. Pure; safe on any thread.
class PreviewValueRules final
{
public:
    // A placeholder's issue and whether it must have a value: what readiness is judged on.
    struct PlaceholderState
    {
        std::optional<PlaceholderMapping::IssueType> issue;
        bool isRequired = false;
    };

    // The longest value without a length issue, in user-perceived characters.
    static constexpr int kMaxValueLength = 500;

    // The text form of a value: text unchanged, "true"/"false", a number in plain decimal digits
    // (no grouping, no fraction when whole), a list or object as compact JSON; null gives "".
    static QString valueText(const QJsonValue &value);

    // The display form of a value under `key`. Keys holding "price", "amount" or "loan" show a plain
    // decimal number as Australian dollars; keys holding "date" show a "yyyy-MM-dd" or "dd/MM/yyyy"
    // text as a long date; keys holding "bool" or "is_", and the texts "true" and "false" under any
    // key, show "Yes" for "true", "yes" and "1" in any letter case and "No" for anything else.
    // Everything else shows as valueText(). Key tests are case-sensitive substring tests.
    static QString displayText(const QString &key, const QJsonValue &value);

    // What is wrong with `value` under `key`, first match wins: blank once spaces and tabs are
    // trimmed (a line break is content); longer than kMaxValueLength; under an "email" key not an
    // address; under a "phone" or "mobile" key fewer than ten decimal digits.
    static std::optional<PlaceholderMapping::IssueType> issue(const QString &key, const QString &value);

    // requiredMissing when a required placeholder is blank, optionalMissing when another one is,
    // else ready: a value that is too long or malformed is an issue but leaves readiness alone.
    static ReadinessStatus readiness(const QList<PlaceholderState> &placeholders);

    PreviewValueRules() = delete;
};
