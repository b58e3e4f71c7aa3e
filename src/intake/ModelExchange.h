#pragma once

#include "intake/LanguageModelError.h"
#include "intake/LanguageModelProvider.h"
#include "intake/ModelRecord.h"
#include "intake/RecordSchema.h"

#include <QFuture>
#include <QString>

#include <tl/expected.hpp>

// The one exchange with the document reader that the classifier and every extractor make: the
// instruction followed by at most the first `maxLength` grapheme clusters of the document's text,
// answered as a record of the schema. Every request is new; nothing carries over between requests.
class ModelExchange final
{
public:
    using Result = tl::expected<ModelRecord, LanguageModelError>;

    ModelExchange() = delete;

    // `instruction` followed by the first `maxLength` clusters of `text` (all of it when shorter).
    static QString prompt(const QString &instruction, const QString &text, qsizetype maxLength);

    // Asks `provider` for the record and checks the answer against `schema`. The provider's own
    // failure is passed on unchanged. Call on the main thread; the future is finished off it.
    static QFuture<Result> request(LanguageModelProvider &provider, const QString &instruction, const QString &text,
                                   qsizetype maxLength, const RecordSchema &schema);
};
