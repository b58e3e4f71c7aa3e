#include "dashboard/CorrespondenceAlerts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace CorrespondenceAlerts {

namespace {

constexpr int kNamedMatters = 3;

std::optional<QString> text(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<File> decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<QString> date = text(object, QLatin1StringView("date"));
    const std::optional<QString> runId = text(object, QLatin1StringView("runId"));
    const QJsonValue alerted = object.value(QLatin1StringView("alerted"));
    if (!date || !runId || !alerted.isArray())
        return std::nullopt;
    File file{.date = *date, .runId = *runId, .alerted = {}};
    const QJsonArray entries = alerted.toArray();
    for (const QJsonValue &value : entries) {
        if (!value.isObject())
            return std::nullopt;
        const std::optional<QString> matter = text(value.toObject(), QLatin1StringView("matter"));
        const std::optional<QString> folder = text(value.toObject(), QLatin1StringView("folder"));
        if (!matter || !folder)
            return std::nullopt;
        file.alerted.append(Entry{*matter, *folder});
    }
    return file;
}

std::optional<Alert> alertFor(const std::optional<QByteArray> &data, const QString &today,
                              const std::optional<QString> &lastNotifiedRunId)
{
    if (!data)
        return std::nullopt;
    const std::optional<File> file = decode(*data);
    if (!file || file->date != today || (lastNotifiedRunId && *lastNotifiedRunId == file->runId)
        || file->alerted.isEmpty())
        return std::nullopt;

    QList<Entry> kept;
    QSet<QString> seen;
    for (const Entry &entry : file->alerted) {
        if (!seen.contains(entry.matter)) {
            seen.insert(entry.matter);
            kept.append(entry);
        }
    }
    QStringList names;
    for (qsizetype i = 0; i < kept.size() && i < kNamedMatters; ++i)
        names.append(displayName(kept.at(i).folder));
    QString body = names.join(QStringLiteral(", "));
    if (kept.size() > kNamedMatters)
        body += QStringLiteral(", and %1 more").arg(kept.size() - kNamedMatters);
    return Alert{.runId = file->runId,
                 .body = body,
                 .matterNumber = kept.size() == 1 ? std::optional<QString>(kept.first().matter) : std::nullopt};
}

QString displayName(const QString &folder)
{
    QString token = folder.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (token.endsWith(QLatin1Char('-')))
        token.chop(1);
    if (!std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.isNumber(); }))
        return folder;
    QString rest;
    if (folder.startsWith(token + QStringLiteral(" - ")))
        rest = folder.mid(token.size() + 3);
    else if (folder.startsWith(token + QLatin1Char(' ')))
        rest = folder.mid(token.size() + 1);
    else
        return folder;
    const qsizetype cut = rest.indexOf(QStringLiteral(" - "));
    const QString client = (cut >= 0 ? rest.left(cut) : rest).trimmed();
    if (std::all_of(client.cbegin(), client.cend(), [](QChar c) { return c == QLatin1Char('-'); }))
        return folder;
    return client;
}

} // namespace CorrespondenceAlerts
