#include "EstateFixtures.h"

namespace estate {

PersonID person(int number)
{
    return PersonID(QUuid(0x10000000u + uint(number), 0x1111, 0x4222, 0x83, 0x33, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44));
}

Decimal decimal(const char *amount)
{
    return Decimal::parse(QString::fromLatin1(amount)).value();
}

Money money(const char *amount)
{
    return Money(decimal(amount));
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TakerStatus survived()
{
    return TakerStatus{true, false};
}

TakerStatus diedWithin30Days()
{
    return TakerStatus{false, false};
}

TakerStatus disclaimed()
{
    return TakerStatus{true, true};
}

SpouseEntry spouse(int number, TakerStatus status)
{
    return SpouseEntry{person(number), SpouseKind::married, std::nullopt, status};
}

IssueLine child(int number, OtherParentRef otherParent, TakerStatus status)
{
    return IssueLine::alive(person(number), otherParent, status);
}

IssueLine childOfSpouse(int number, int spouseNumber, TakerStatus status)
{
    return child(number, OtherParentRef::survivingSpouse(person(spouseNumber)), status);
}

IssueLine predeceased(int number, const QList<IssueLine> &descendants, OtherParentRef otherParent)
{
    return IssueLine::predeceased(person(number), otherParent, descendants);
}

ParentSurvival relative(int number, TakerStatus status)
{
    return ParentSurvival{Person{person(number), QStringLiteral("Relative %1").arg(number), std::nullopt}, status};
}

CousinTaker cousin(int number, TakerStatus status)
{
    return CousinTaker{Person{person(number), QStringLiteral("Cousin %1").arg(number), std::nullopt}, status};
}

AuntUncleLine livingAuntUncle(int number, TakerStatus status, const QList<CousinTaker> &cousins)
{
    return AuntUncleLine{Person{person(number), QStringLiteral("Aunt or uncle %1").arg(number), std::nullopt}, true,
                         status, cousins};
}

AuntUncleLine deadAuntUncle(int number, const QList<CousinTaker> &cousins)
{
    AuntUncleLine line = livingAuntUncle(number, diedWithin30Days(), cousins);
    line.alive = false;
    return line;
}

QDateTime deathDate()
{
    return utc(2024, 3, 15, 2); // 1 pm AEDT
}

Survivors estateOf(const char *amount)
{
    Survivors survivors;
    survivors.deathDate = deathDate();
    survivors.netIntestateEstate = money(amount);
    return survivors;
}

namespace {

CPIIndexStore store(bool withBase)
{
    CPIIndexStore store;
    store.dataVersion = 3;
    store.referenceBase = CPIReferenceBase{QStringLiteral("2011-12"), Decimal(100)};
    if (withBase)
        store.entries.append(CPIIndexEntry{QStringLiteral("2005-Q4"), Decimal(70), utc(2006, 1, 25), std::nullopt});
    store.entries.append(CPIIndexEntry{QStringLiteral("2023-Q4"), Decimal(100), utc(2024, 1, 31), std::nullopt});
    return store;
}

LegacyInterestRateProvider rates()
{
    return LegacyInterestRateProvider{1, {RBACashRateEntry{2025, decimal("4.35"), utc(2024, 12, 10), Decimal(7)}}};
}

} // namespace

IntestacyDataPack dataPack()
{
    return IntestacyDataPack::make(store(true), rates());
}

IntestacyDataPack dataPackWithoutBaseFigure()
{
    return IntestacyDataPack::make(store(false), rates());
}

IntestacyDataPack dataPackWithoutRates()
{
    return IntestacyDataPack::make(store(true), LegacyInterestRateProvider{});
}

} // namespace estate
