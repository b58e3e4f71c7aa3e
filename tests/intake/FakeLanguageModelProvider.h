#pragma once

#include "intake/LanguageModelProvider.h"
#include "intake/RecordSchema.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>

// A document reader for tests: answers each request with the next scripted answer (a record or a
// failure), fails every request once made unavailable, and keeps every prompt and schema it was
// asked with. With no answer left it fails the request.
class FakeLanguageModelProvider final : public LanguageModelProvider
{
public:
    void setAvailable(bool available) { m_available = available; }
    void addAnswer(const QJsonObject &record) { m_answers.append(Answer(record)); }
    void addFailure(const LanguageModelError &error) { m_answers.append(Answer(tl::unexpected(error))); }

    bool isAvailable() const override { return m_available; }
    QFuture<Answer> respond(const QString &prompt, const RecordSchema &schema) override;

    const QList<QString> &prompts() const { return m_prompts; }
    const QList<RecordSchema> &schemas() const { return m_schemas; }

private:
    bool m_available = true;
    QList<Answer> m_answers;
    QList<QString> m_prompts;
    QList<RecordSchema> m_schemas;
};
