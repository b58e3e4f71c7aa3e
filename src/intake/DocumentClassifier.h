#pragma once

#include "intake/DocumentKind.h"
#include "intake/LanguageModelError.h"
#include "intake/LanguageModelProvider.h"
#include "intake/RecordSchema.h"

#include <QFuture>
#include <QString>

#include <tl/expected.hpp>

// Sorts a document's recognised text into one DocumentKind by asking the document reader. No state
// and no fallback of its own: the reader's answer, or the reader's failure unchanged (an answer that
// is no kind fails as `Unexpected rawValue "letter" for DocumentKind`, never as other).
class DocumentClassifier final
{
public:
    using Result = tl::expected<DocumentKind, LanguageModelError>;

    // At most this many clusters of the text follow the instruction.
    static constexpr qsizetype kMaxTextLength = 4000;

    DocumentClassifier() = delete;

    // The fixed instruction every prompt starts with (319 characters, ending in two line feeds).
    static const QString &instruction();
    // The record asked for: "Classification", with the one property "kind" of the ten raw values.
    static const RecordSchema &schema();

    // The kind of the document whose text is `text`. A new request each call; call on the main thread.
    static QFuture<Result> classify(LanguageModelProvider &model, const QString &text);
};
