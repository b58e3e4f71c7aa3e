#include "ui/workspace/model/MatterRecordMerge.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView kFieldValues = "customData"_L1;
constexpr QLatin1StringView kClients = "clients"_L1;
constexpr QLatin1StringView kEditedKeys = "userEditedKeys"_L1;
constexpr QLatin1StringView kCalendar = "calendar"_L1;

// A calendar without the time it was computed at.
QJsonValue withoutComputedTime(const QJsonValue &calendar)
{
    if (!calendar.isObject())
        return calendar;
    QJsonObject object = calendar.toObject();
    object.remove("lastComputedAt"_L1);
    return object;
}

QSet<QString> stringSet(const QJsonValue &value)
{
    QSet<QString> set;
    for (const QJsonValue &each : value.toArray())
        set.insert(each.toString());
    return set;
}

class Merger
{
public:
    QStringList conflicts;

    // Which side changed the value: theirs (also when neither did, or both alike), mine, or both.
    enum class Side {
        theirs,
        mine,
        both,
    };
    static Side changed(const QJsonValue &base, const QJsonValue &mine, const QJsonValue &theirs)
    {
        if (mine == theirs || mine == base)
            return Side::theirs;
        return theirs == base ? Side::mine : Side::both;
    }
    QJsonValue take(Side side, const QJsonValue &mine, const QJsonValue &theirs, const QString &name)
    {
        if (side == Side::both)
            conflicts.append(name);
        return side == Side::theirs ? theirs : mine;
    }

    // One value; `name` names it in a conflict.
    QJsonValue value(const QJsonValue &base, const QJsonValue &mine, const QJsonValue &theirs, const QString &name)
    {
        return take(changed(base, mine, theirs), mine, theirs, name);
    }

    // A value no side holds reads as a blank one: a form lists every field of its template, the
    // file only those ever given a value.
    static QJsonValue orBlank(const QJsonValue &value) { return value.isUndefined() ? QJsonValue(QString()) : value; }

    // Key by key; `prefix` names the keys in a conflict.
    QJsonObject object(const QJsonObject &base, const QJsonObject &mine, const QJsonObject &theirs,
                       const QString &prefix)
    {
        QJsonObject merged;
        QSet<QString> keys;
        for (const QJsonObject *each : {&base, &mine, &theirs}) {
            for (auto it = each->begin(); it != each->end(); ++it)
                keys.insert(it.key());
        }
        for (const QString &key : std::as_const(keys)) {
            const Side side = changed(orBlank(base.value(key)), orBlank(mine.value(key)), orBlank(theirs.value(key)));
            const QJsonValue chosen = take(side, mine.value(key), theirs.value(key), prefix + key);
            if (!chosen.isUndefined())
                merged.insert(key, chosen);
        }
        return merged;
    }

    // Client by client when no side added or removed one; otherwise the list as one value.
    QJsonValue clients(const QJsonValue &base, const QJsonValue &mine, const QJsonValue &theirs)
    {
        const QJsonArray b = base.toArray(), m = mine.toArray(), t = theirs.toArray();
        if (!base.isArray() || !mine.isArray() || !theirs.isArray() || b.size() != m.size() || b.size() != t.size())
            return value(base, mine, theirs, kClients);
        QJsonArray merged;
        for (qsizetype i = 0; i < b.size(); ++i) {
            if (!b.at(i).isObject() || !m.at(i).isObject() || !t.at(i).isObject()) {
                merged.append(value(b.at(i), m.at(i), t.at(i), QStringLiteral("client %1").arg(i + 1)));
                continue;
            }
            merged.append(object(b.at(i).toObject(), m.at(i).toObject(), t.at(i).toObject(),
                                 QStringLiteral("client %1 ").arg(i + 1)));
        }
        return merged;
    }

    // Compared without the time each was computed at.
    QJsonValue calendar(const QJsonValue &base, const QJsonValue &mine, const QJsonValue &theirs)
    {
        return take(changed(withoutComputedTime(base), withoutComputedTime(mine), withoutComputedTime(theirs)), mine,
                    theirs, kCalendar);
    }

    // The keys theirs holds, less those this side stopped marking, plus those it started marking.
    static QJsonValue editedKeys(const QJsonValue &base, const QJsonValue &mine, const QJsonValue &theirs)
    {
        const QSet<QString> b = stringSet(base), m = stringSet(mine);
        QSet<QString> merged = stringSet(theirs);
        merged.subtract(QSet<QString>(b).subtract(m));
        merged.unite(QSet<QString>(m).subtract(b));
        QStringList sorted(merged.begin(), merged.end());
        sorted.sort();
        return QJsonArray::fromStringList(sorted);
    }
};

} // namespace

namespace MatterRecordMerge {

Outcome merge(const MatterMetadata &base, const MatterMetadata &mine, const MatterMetadata &theirs)
{
    const auto b = base.toJson(), m = mine.toJson(), t = theirs.toJson();
    if (!b || !m || !t)
        return {std::nullopt, {QStringLiteral("the matter record")}};
    Merger merger;
    QJsonObject merged;
    QSet<QString> keys;
    for (const QJsonObject *each : {&*b, &*m, &*t}) {
        for (auto it = each->begin(); it != each->end(); ++it)
            keys.insert(it.key());
    }
    for (const QString &key : std::as_const(keys)) {
        const QJsonValue inBase = b->value(key), inMine = m->value(key), inTheirs = t->value(key);
        QJsonValue chosen;
        if (key == kFieldValues)
            chosen = merger.object(inBase.toObject(), inMine.toObject(), inTheirs.toObject(), {});
        else if (key == kClients)
            chosen = merger.clients(inBase, inMine, inTheirs);
        else if (key == kEditedKeys)
            chosen = Merger::editedKeys(inBase, inMine, inTheirs);
        else if (key == kCalendar)
            chosen = merger.calendar(inBase, inMine, inTheirs);
        else
            chosen = merger.value(inBase, inMine, inTheirs, key);
        if (!chosen.isUndefined())
            merged.insert(key, chosen);
    }
    if (!merger.conflicts.isEmpty()) {
        merger.conflicts.sort();
        return {std::nullopt, merger.conflicts};
    }
    auto record = MatterMetadata::fromJson(merged);
    if (!record)
        return {std::nullopt, {QStringLiteral("the matter record")}};
    record->sourceFileName = theirs.sourceFileName;
    record->sourceDigest = theirs.sourceDigest;
    return {std::move(*record), {}};
}

} // namespace MatterRecordMerge
