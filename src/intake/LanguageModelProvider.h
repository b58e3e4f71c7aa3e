#pragma once

#include "intake/LanguageModelError.h"
#include "intake/RecordSchema.h"

#include <QFuture>
#include <QJsonObject>
#include <QString>

#include <tl/expected.hpp>

// What reads a document's text into a small typed record: given a prompt (a fixed instruction
// followed by the document's text) and the record's schema, it answers with the record as a JSON
// object (property name to value; what the document does not state is left out) or fails. Each
// request stands alone: nothing of one request is kept for the next. Built once, in the
// composition root, and passed by reference; requests are made from the main thread and answered
// off it.
class LanguageModelProvider
{
public:
    using Answer = tl::expected<QJsonObject, LanguageModelError>;

    virtual ~LanguageModelProvider() = default;

    // Whether requests can be answered at all on this computer.
    virtual bool isAvailable() const = 0;
    // The record `schema` names, filled from `prompt`. The answer is not yet checked against the
    // schema: decodeModelRecord() does that.
    virtual QFuture<Answer> respond(const QString &prompt, const RecordSchema &schema) = 0;
};
