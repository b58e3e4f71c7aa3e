#pragma once

#include "estatelib/OtherParentRef.h"
#include "estatelib/PersonID.h"
#include "estatelib/TakerStatus.h"

#include <QJsonObject>
#include <QList>

// One line of descent from the deceased (or, among siblings, from the deceased's parents): a child
// alive at the death, a child who died first with that child's own lines below, a stillborn child,
// or a child born after the death. Recursive to any depth.
//
// JSON: {"alive": {"id", "otherParent", "status"}}, {"predeceased": {"originalID", "otherParent",
// "descendants"}}, {"stillborn": {}}, {"posthumous": {"id", "otherParent", "status"}}.
struct IssueLine final
{
    enum class Kind {
        alive,
        predeceased,
        stillborn,
        posthumous
    };

    Kind kind = Kind::stillborn;
    // The child (alive, posthumous) or the child who died first (predeceased: its originalID).
    PersonID id{QUuid()};
    OtherParentRef otherParent;
    TakerStatus status;           // alive, posthumous
    QList<IssueLine> descendants; // predeceased

    static IssueLine alive(const PersonID &id, const OtherParentRef &otherParent, const TakerStatus &status);
    static IssueLine predeceased(const PersonID &originalID, const OtherParentRef &otherParent,
                                 const QList<IssueLine> &descendants);
    static IssueLine stillborn();
    static IssueLine posthumous(const PersonID &id, const OtherParentRef &otherParent, const TakerStatus &status);

    // A line that takes in its own right when it qualifies: alive or posthumous.
    bool isTaker() const { return kind == Kind::alive || kind == Kind::posthumous; }

    QJsonObject toJson() const;
    static tl::expected<IssueLine, JsonDecodeError> fromJson(const QJsonValue &value, const QStringList &path = {});

    // Same case and equal payload; nested lists compared position by position.
    bool operator==(const IssueLine &other) const;
};

size_t qHash(const IssueLine &value, size_t seed = 0);
