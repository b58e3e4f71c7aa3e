#include "estatelib/DistributionNote.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

DistributionNote DistributionNote::offsetApplied(const QString &jurisdiction, const Money &amount)
{
    DistributionNote note(Kind::s106_3InterjurisdictionalOffsetApplied);
    note.jurisdiction = jurisdiction;
    note.amount = amount;
    return note;
}

QString DistributionNote::caseName(Kind kind)
{
    switch (kind) {
    case Kind::s140NoHotchpot:
        return u"s140NoHotchpot"_s;
    case Kind::s138MinorsVestImmediately:
        return u"s138MinorsVestImmediately"_s;
    case Kind::s115to121SpousePreferentialAcquisition:
        return u"s115to121SpousePreferentialAcquisition"_s;
    case Kind::s107_2EstateWouldHavePassedToState:
        return u"s107_2EstateWouldHavePassedToState"_s;
    case Kind::s106_3InterjurisdictionalOffsetApplied:
        return u"s106_3InterjurisdictionalOffsetApplied"_s;
    case Kind::s137StateWaiverAvailable:
        return u"s137StateWaiverAvailable"_s;
    }
    return {};
}

QJsonObject DistributionNote::toJson() const
{
    QJsonObject payload;
    if (kind == Kind::s106_3InterjurisdictionalOffsetApplied) {
        payload.insert("jurisdiction"_L1, jurisdiction);
        payload.insert("amount"_L1, amount.toJson());
    }
    return EstateJson::caseObject(caseName(kind), payload);
}

tl::expected<DistributionNote, JsonDecodeError> DistributionNote::fromJson(const QJsonValue &value,
                                                                           const QStringList &path)
{
    const auto found =
        EstateJson::singleCase(value, path,
                               {"s140NoHotchpot"_L1, "s138MinorsVestImmediately"_L1,
                                "s115to121SpousePreferentialAcquisition"_L1, "s107_2EstateWouldHavePassedToState"_L1,
                                "s106_3InterjurisdictionalOffsetApplied"_L1, "s137StateWaiverAvailable"_L1});
    if (!found)
        return tl::unexpected(found.error());
    JsonObjectReader reader(found->second, EstateJson::child(path, found->first));
    for (const Kind kind :
         {Kind::s140NoHotchpot, Kind::s138MinorsVestImmediately, Kind::s115to121SpousePreferentialAcquisition,
          Kind::s107_2EstateWouldHavePassedToState, Kind::s137StateWaiverAvailable}) {
        if (found->first == caseName(kind))
            return reader.finish(DistributionNote(kind));
    }
    const QString jurisdiction = reader.string("jurisdiction"_L1);
    const Money amount = reader.required("amount"_L1, &Money::fromJson);
    return reader.finish(offsetApplied(jurisdiction, amount));
}

size_t qHash(const DistributionNote &value, size_t seed)
{
    if (value.kind == DistributionNote::Kind::s106_3InterjurisdictionalOffsetApplied)
        return qHashMulti(seed, int(value.kind), value.jurisdiction, value.amount);
    return qHashMulti(seed, int(value.kind));
}
