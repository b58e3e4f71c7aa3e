#include "estatelib/Person.h"

#include "estatelib/EstateJson.h"
#include "foundation/json/JsonObjectReader.h"

using namespace Qt::StringLiterals;

QJsonObject Person::toJson() const
{
    QJsonObject object;
    object.insert("id"_L1, id.toJson());
    object.insert("displayName"_L1, displayName);
    if (notes)
        object.insert("notes"_L1, *notes);
    return object;
}

tl::expected<Person, JsonDecodeError> Person::fromJson(const QJsonValue &value, const QStringList &path)
{
    JsonObjectReader reader(value, path);
    Person person;
    person.id = reader.required("id"_L1, &PersonID::fromJson);
    person.displayName = reader.string("displayName"_L1);
    person.notes = reader.optionalString("notes"_L1);
    return reader.finish(std::move(person));
}

size_t qHash(const Person &person, size_t seed)
{
    return qHashMulti(seed, person.id, person.displayName, qHashOptional(person.notes));
}
