#include "screening/ScreeningEvidence.h"

#include "foundation/json/JsonObjectReader.h"
#include "foundation/json/JsonObjectWriter.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

void ScreeningEvidence::writeJson(JsonObjectWriter &writer) const
{
    writer.setRecord("record"_L1, record);
    writer.setRecord("run"_L1, run);
}

tl::expected<QByteArray, JsonEncodeError> ScreeningEvidence::fileData() const
{
    // A QJsonObject keeps its keys sorted, so the document is written with sorted keys.
    const auto object = JsonObjectWriter::written(*this);
    if (!object)
        return tl::unexpected(object.error());
    return QJsonDocument(*object).toJson(QJsonDocument::Indented);
}

tl::expected<ScreeningEvidence, JsonDecodeError> ScreeningEvidence::fromJson(const QJsonValue &value,
                                                                             const QStringList &path)
{
    JsonObjectReader reader(value, path);
    ScreeningEvidence evidence;
    evidence.record = reader.required("record"_L1, &ScreeningCheckRecord::fromJson);
    evidence.run = reader.required("run"_L1, &ScreeningRun::fromJson);
    return reader.finish(std::move(evidence));
}
