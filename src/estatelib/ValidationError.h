#pragma once

#include "estatelib/PersonID.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A problem the survivors validator found, with the text the calculator screen shows for it.
// JSON: {"<case>": {}}, or {"<case>": {"_0": payload}} for the three cases with a payload.
struct ValidationError final
{
    enum class Kind {
        netIntestateEstateNotProvided,
        deathDateInFuture,
        spouseDoesNotSatisfyS105,
        deFactoSpouseMissingLiveTogetherEvidence,
        multipleSpouseNoticeOrTimeConditionsNotMet,
        adoptedChildMissingAdoptingParent,
        survivalFactUnknown,
        issueLineReferencesUnknownOtherParent,
        auntUncleAliveButCousinsPopulated,
        auntUncleNotAliveButNoCousinsAndNoOtherTaker,
        commorientesPairReferencesUnknownPerson,
        interjurisdictionalOffsetWithoutSpouse,
        multipleErrors,
    };

    Kind kind = Kind::netIntestateEstateNotProvided;
    std::optional<PersonID> person; // survivalFactUnknown, commorientesPairReferencesUnknownPerson
    QList<ValidationError> errors;  // multipleErrors

    ValidationError() = default;
    explicit ValidationError(Kind errorKind) : kind(errorKind) { }
    static ValidationError aboutPerson(Kind kind, const PersonID &person);
    static ValidationError multiple(const QList<ValidationError> &errors);

    static QString caseName(Kind kind);
    // The message shown for the error; the same whoever the person is.
    QString message() const;

    QJsonObject toJson() const;
    static tl::expected<ValidationError, JsonDecodeError> fromJson(const QJsonValue &value,
                                                                   const QStringList &path = {});

    // Same case and equal payload; nested lists compared position by position.
    bool operator==(const ValidationError &other) const;
};

size_t qHash(const ValidationError &value, size_t seed = 0);
