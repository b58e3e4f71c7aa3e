/*
 * Joins a fixed instruction, the document's text and a one-property schema into a single request,
 * then turns the reply's raw value into a DocumentKind. The instruction names the kinds in prose
 * while the schema takes them from the enum, so a new kind needs adding to both.
 */
#include "intake/DocumentClassifier.h"

#include "intake/ModelExchange.h"
#include "intake/ModelRecord.h"

const QString &DocumentClassifier::instruction()
{
    static const QString text = QStringLiteral(
        "Classify this document from a legal matter into exactly one type: a death certificate; a will or "
        "codicil; a driver licence; a passport; a bank statement; a superannuation statement; a share or CHESS "
        "holding statement; an insurance policy or certificate of insurance; a land title search. If none fits, "
        "answer \"other\".\n\n");
    return text;
}

const RecordSchema &DocumentClassifier::schema()
{
    static const RecordSchema record{
        QStringLiteral("Classification"),
        {SchemaProperty::oneOf(
            QStringLiteral("kind"), QStringLiteral("the type of document"),
            ClosedSet::of<DocumentKind>(QStringLiteral("DocumentKind"), ClosedSet::Wording::rawValue))},
    };
    return record;
}

QFuture<DocumentClassifier::Result> DocumentClassifier::classify(LanguageModelProvider &model, const QString &text)
{
    // The continuation runs in whichever thread completes the request, or at once if it is already
    // complete. It captures nothing, so it doesn't depend on `model` or `text` outliving this
    // call.
    return ModelExchange::request(model, instruction(), text, kMaxTextLength, schema())
        .then(QtFuture::Launch::Sync, [](const ModelExchange::Result &record) -> Result {
            if (!record)
                return tl::unexpected(record.error());
            // An absent "kind" must stop here, since the conversion below dereferences its result
            // unchecked.
            const std::optional<QString> kind = record->text(QStringLiteral("kind"));
            if (!kind)
                return tl::unexpected(
                    LanguageModelError::decodingFailure(QStringLiteral("Missing \"kind\" of ") + schema().name));
            // The exchange has checked the value against the ten raw values.
            return *fromRawValue<DocumentKind>(*kind);
        });
}
