#pragma once

#include "intake/DocumentKind.h"

#include <QString>

// How the rules-based reader sorts a document: each kind has weighted cues (a phrase, or phrases
// that must all appear, such as "BSB" with "statement"); the kind whose cues found in the text weigh
// most wins, the earlier kind on a tie. Below kThreshold the evidence is too weak and the answer is
// other: a letter that merely mentions a will or a bank is not read as one.
class DocumentKindCues final
{
public:
    static constexpr int kThreshold = 4;

    DocumentKindCues() = delete;

    static DocumentKind classify(const QString &documentText);
    // The weight of the cues of `kind` found in `documentText`.
    static int score(DocumentKind kind, const QString &documentText);
};
