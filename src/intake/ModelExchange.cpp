/*
 * Asks the provider with the instruction and the shortened text, then turns its answer into a
 * checked record or an error once it arrives.
 */
#include "intake/ModelExchange.h"

#include "intake/GraphemeText.h"

QString ModelExchange::prompt(const QString &instruction, const QString &text, qsizetype maxLength)
{
    return instruction + GraphemeText::leading(text, maxLength);
}

QFuture<ModelExchange::Result> ModelExchange::request(LanguageModelProvider &provider, const QString &instruction,
                                                      const QString &text, qsizetype maxLength,
                                                      const RecordSchema &schema)
{
    // The schema is captured by copy because the continuation may run after the caller's reference
    // has ended.
    return provider.respond(prompt(instruction, text, maxLength), schema)
        .then(QtFuture::Launch::Sync, [schema](const LanguageModelProvider::Answer &answer) -> Result {
            if (!answer)
                return tl::unexpected(answer.error());
            return ModelRecord::decode(*answer, schema);
        });
}
