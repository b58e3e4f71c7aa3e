#include "matters/RolePersonMapper.h"

#include "foundation/text/TextTrimming.h"
#include "records/templates/TemplateBlock.h"

#include <algorithm>

namespace {

const QString kTrue = QStringLiteral("true");

bool isExecutorRole(const QString &role)
{
    return role == QLatin1StringView("executor") || role == QLatin1StringView("substitute_executor");
}

bool isAddressedRole(const QString &role)
{
    return role == QLatin1StringView("attorney") || role == QLatin1StringView("substitute_attorney")
        || role == QLatin1StringView("company_attorney") || role == QLatin1StringView("guardian")
        || role == QLatin1StringView("alternative_guardian");
}

// The stem of a key: the text before its first ".", or none for a key without one.
std::optional<QString> keyStem(const QString &key)
{
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return key.left(dot);
}

} // namespace

QString stripTrailingDigits(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0) {
        // One code point from the end, a surrogate pair counting as one.
        qsizetype start = end - 1;
        char32_t codePoint = text.at(start).unicode();
        if (text.at(start).isLowSurrogate() && start > 0 && text.at(start - 1).isHighSurrogate()) {
            --start;
            codePoint = QChar::surrogateToUcs4(text.at(start), text.at(start + 1));
        }
        if (!QChar::isNumber(codePoint))
            break;
        end = start;
    }
    return text.left(end);
}

const QSet<QString> &RolePersonMapper::knownRoles()
{
    static const QSet<QString> roles{
        QStringLiteral("executor"), QStringLiteral("substitute_executor"),  QStringLiteral("beneficiary"),
        QStringLiteral("attorney"), QStringLiteral("substitute_attorney"),  QStringLiteral("company_attorney"),
        QStringLiteral("guardian"), QStringLiteral("alternative_guardian"),
    };
    return roles;
}

QStringList RolePersonMapper::requiredKeys(const QString &role)
{
    if (isExecutorRole(role))
        return {QStringLiteral("full_name_caps")};
    if (role == QLatin1StringView("beneficiary"))
        return {QStringLiteral("full_name"), QStringLiteral("pronoun_subject")};
    if (isAddressedRole(role))
        return {QStringLiteral("full_name"), QStringLiteral("street_address")};
    return {};
}

std::optional<QString> RolePersonMapper::personOptions(const TemplateBlock &block)
{
    if (block.personPickerEnabled == false)
        return std::nullopt;

    QSet<QString> keys;
    for (const TemplateField &field : block.fields)
        keys.insert(field.key);

    QSet<QString> seen;
    std::optional<QString> best;
    qsizetype bestCount = 0;
    for (const TemplateField &field : block.fields) {
        const std::optional<QString> stem = keyStem(field.key);
        if (!stem || seen.contains(*stem))
            continue;
        seen.insert(*stem);

        const QString role = stripTrailingDigits(*stem);
        if (!knownRoles().contains(role))
            continue;
        const QStringList required = requiredKeys(role);
        const bool complete = std::all_of(required.begin(), required.end(), [&](const QString &key) {
            return keys.contains(*stem + QLatin1Char('.') + key);
        });
        if (!complete)
            continue;

        const QString keyPrefix = *stem + QLatin1Char('.');
        const qsizetype count =
            std::count_if(block.fields.begin(), block.fields.end(),
                          [&](const TemplateField &other) { return other.key.startsWith(keyPrefix); });
        if (!best || count > bestCount) {
            best = *stem;
            bestCount = count;
        }
    }
    return best;
}

QList<RolePersonMapper::FieldPair> RolePersonMapper::applyPerson(int personIndex, const QString &role,
                                                                 const QString &rolePrefix,
                                                                 const QHash<QString, QString> &fields,
                                                                 bool includeRelationship)
{
    const QString clientPrefix =
        personIndex < 2 ? QStringLiteral("client") : QStringLiteral("client") + QString::number(personIndex);
    const QString fullName = personValue(QStringLiteral("full_name"), fields, clientPrefix);
    const bool isMale = personValue(QStringLiteral("is_male"), fields, clientPrefix) == kTrue;
    const bool isFemale = personValue(QStringLiteral("is_female"), fields, clientPrefix) == kTrue;
    const bool hasGender = isMale || isFemale;
    const QString relationship = isMale ? QStringLiteral("my husband")
        : isFemale                      ? QStringLiteral("my wife")
                                        : QStringLiteral("spouse");

    QList<FieldPair> pairs;
    const auto add = [&](const QString &key, const QString &value) {
        const QString trimmed = trimmedSpacesAndTabs(value).toString();
        if (!trimmed.isEmpty())
            pairs.append({rolePrefix + QLatin1Char('.') + key, trimmed});
    };
    const auto truth = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };

    if (isExecutorRole(role)) {
        add(QStringLiteral("full_name_caps"), fullName.toUpper());
        if (hasGender) {
            add(QStringLiteral("is_male"), truth(isMale));
            add(QStringLiteral("is_female"), truth(isFemale));
            add(QStringLiteral("gender"), isMale ? QStringLiteral("male") : QStringLiteral("female"));
        }
        if (includeRelationship)
            add(QStringLiteral("relationship"), relationship);
    } else if (role == QLatin1StringView("beneficiary")) {
        add(QStringLiteral("full_name"), fullName);
        if (hasGender) {
            add(QStringLiteral("pronoun_subject"), isMale ? QStringLiteral("he") : QStringLiteral("she"));
            add(QStringLiteral("pronoun_object"), isMale ? QStringLiteral("him") : QStringLiteral("her"));
        }
        if (includeRelationship)
            add(QStringLiteral("relationship"), relationship);
    } else if (isAddressedRole(role)) {
        add(QStringLiteral("full_name"), fullName);
        for (const QLatin1StringView key :
             {QLatin1StringView("street_address"), QLatin1StringView("suburb"), QLatin1StringView("state"),
              QLatin1StringView("postcode"), QLatin1StringView("addressee"), QLatin1StringView("salutation")})
            add(key, personValue(key, fields, clientPrefix));
    }
    return pairs;
}

QString RolePersonMapper::personValue(const QString &key, const QHash<QString, QString> &fields, const QString &prefix)
{
    const auto found = fields.constFind(prefix + QLatin1Char('.') + key);
    if (found == fields.constEnd())
        return {};
    return trimmedSpacesAndTabs(*found).toString();
}
