/*
 * Resolves each request on the spot, so the future it returns has already finished before the
 * caller sees it.
 */
#include "FakeLanguageModelProvider.h"

#include <QFuture>

QFuture<LanguageModelProvider::Answer> FakeLanguageModelProvider::respond(const QString &prompt,
                                                                          const RecordSchema &schema)
{
    m_prompts.append(prompt);
    m_schemas.append(schema);
    // Checked before the queue, so a provider made unavailable uses up no scripted answer.
    if (!m_available)
        return QtFuture::makeReadyFuture<Answer>(tl::unexpected(LanguageModelError::unavailable()));
    if (m_answers.isEmpty())
        return QtFuture::makeReadyFuture<Answer>(
            tl::unexpected(LanguageModelError::generationFailed(QStringLiteral("No scripted answer left"))));
    return QtFuture::makeReadyFuture<Answer>(m_answers.takeFirst());
}
