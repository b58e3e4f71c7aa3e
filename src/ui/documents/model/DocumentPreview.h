#pragma once

#include <QList>
#include <QString>

#include <optional>

// How ready a precedent is to be rendered: every placeholder has a value, only optional ones are
// blank, or a required one is blank.
enum class ReadinessStatus {
    ready,
    optionalMissing,
    requiredMissing
};

// One placeholder of a previewed precedent that the scan found without a value: its value in the
// render context when the preview was built, that value as shown, what is wrong with it, and what
// explains it to the user.
struct PlaceholderMapping final
{
    enum class IssueType {
        empty,
        tooLong,
        invalidFormat
    };

    QString placeholder;
    // The render context's value as text; empty when the context has no entry.
    QString value;
    QString displayValue;
    std::optional<IssueType> issueType;
    bool isRequired = false;
    std::optional<QString> label;
    std::optional<QString> blockName;
    std::optional<QString> inferredType;
    std::optional<QString> helpText;

    bool operator==(const PlaceholderMapping &) const = default;
};

// One selected precedent of the preview with its missing placeholders (in ascending key order), its
// issue count and its readiness as they were when the record was built.
struct DocumentPreview final
{
    DocumentPreview() = default;
    DocumentPreview(QString name, QList<PlaceholderMapping> mappings);

    QString templateName;
    QList<PlaceholderMapping> placeholders;
    int issueCount = 0;
    bool hasIssues = false;
    ReadinessStatus readinessStatus = ReadinessStatus::ready;

    bool operator==(const DocumentPreview &) const = default;
};
