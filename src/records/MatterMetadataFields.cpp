// The flat field map of a matter: MatterMetadata::flattenedFieldValues() and its helpers.
#include "records/MatterMetadata.h"

#include <algorithm>

namespace {

const QStringList &representativeFieldNames()
{
    static const QStringList names{
        QStringLiteral("full_name"),
        QStringLiteral("addressee"),
        QStringLiteral("address"),
        QStringLiteral("street_address"),
        QStringLiteral("suburb"),
        QStringLiteral("state"),
        QStringLiteral("postcode"),
        QStringLiteral("email"),
        QStringLiteral("phone"),
        QStringLiteral("mobile"),
        QStringLiteral("authority_date"),
        QStringLiteral("authority_type"),
        QStringLiteral("authority_reference"),
        QStringLiteral("role"),
        QStringLiteral("role_display"),
    };
    return names;
}

std::optional<QString> lookup(const QHash<QString, QString> &fields, const QString &key)
{
    const auto found = fields.constFind(key);
    return found == fields.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

QString text(const QHash<QString, QString> &fields, const QString &key)
{
    return fields.value(key);
}

QString nonEmptyOr(const std::optional<QString> &value, const QString &fallback)
{
    return value && !value->isEmpty() ? *value : fallback;
}

// Whether the client under `prefix` acts through a representative with a name.
bool actsViaRepresentative(const QHash<QString, QString> &fields, const QString &prefix)
{
    return text(fields, prefix + QStringLiteral("acts_via_representative")).toLower() == QLatin1String("true")
        && !text(fields, prefix + QStringLiteral("representative.full_name")).isEmpty();
}

QString representativeRole(const QHash<QString, QString> &fields, const QString &representativePrefix)
{
    return lookup(fields, representativePrefix + QStringLiteral("role")).value_or(QStringLiteral("attorney")).toLower();
}

QString summaryLine(const QString &fullName, const QString &role, const std::optional<QString> &authorityDate,
                    const std::optional<QString> &authorityReference)
{
    QString line = fullName + QStringLiteral(" (") + MatterMetadata::representativeRoleDisplay(role);
    if (authorityDate && !authorityDate->isEmpty()) {
        line += QStringLiteral(" \u2014 ")
            + (role == QLatin1String("attorney") ? QStringLiteral("POA") : QStringLiteral("authority"))
            + QStringLiteral(" dated ") + *authorityDate;
    }
    if (authorityReference && !authorityReference->isEmpty())
        line += QStringLiteral(", ref ") + *authorityReference;
    return line + QLatin1Char(')');
}

// Where correspondence for the client under `target` goes, read from the fields under `source`.
void writeCorrespondence(QHash<QString, QString> &fields, const QString &target, const QString &source,
                         const QString &defaultAddressee)
{
    const auto from = [&](const char *name) { return text(fields, source + QLatin1String(name)); };
    const QString addressee = nonEmptyOr(lookup(fields, source + QStringLiteral("addressee")), defaultAddressee);
    const QString phone = from("phone").isEmpty() ? from("mobile") : from("phone");
    const std::pair<const char *, QString> values[] = {
        {"correspondence_addressee", addressee},
        {"correspondence_full_name", from("full_name")},
        {"correspondence_address", from("address")},
        {"correspondence_street_address", from("street_address")},
        {"correspondence_suburb", from("suburb")},
        {"correspondence_state", from("state")},
        {"correspondence_postcode", from("postcode")},
        {"correspondence_email", from("email")},
        {"correspondence_phone", phone},
        {"correspondence_mobile", from("mobile")},
    };
    for (const auto &[name, value] : values)
        fields.insert(target + QLatin1String(name), value);
}

} // namespace

QHash<QString, QString> MatterMetadata::flattenedFieldValues() const
{
    // The keys made from the record; a stored field value of the same key wins over them.
    QHash<QString, QString> derived;
    derived.insert(QStringLiteral("matter.matter_number"), matterNumber);
    derived.insert(QStringLiteral("matter.type"), matterType);
    derived.insert(QStringLiteral("matter.re_line"), matterTitle);

    const QList<Client> list = clients.value_or(QList<Client>());
    QStringList names;
    QStringList surnames;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Client &client = list.at(i);
        derived.insert(client.metadataFieldValues(QStringLiteral("client") + QString::number(i + 1)));
        names.append(client.givenName + QLatin1Char(' ') + client.surname);
        surnames.append(client.surname);
    }
    if (!list.isEmpty())
        derived.insert(list.first().metadataFieldValues(QStringLiteral("client")));
    clientGroupContext(derived, int(list.size()), names, surnames);

    if (grantType)
        derived.insert(QStringLiteral("estate.grant_type"), *grantType);
    if (grantNumber)
        derived.insert(QStringLiteral("estate.grant_number"), *grantNumber);

    // Copying the stored values whole and adding the few made ones is much cheaper than inserting
    // thousands of stored values one by one.
    QHash<QString, QString> fields = customData;
    for (auto it = derived.cbegin(); it != derived.cend(); ++it) {
        if (!customData.contains(it.key()))
            fields.insert(it.key(), it.value());
    }
    applyRepresentativeContext(fields, int(list.size()));
    return fields;
}

void MatterMetadata::clientGroupContext(QHash<QString, QString> &fields, int count, const QStringList &names,
                                        const QStringList &surnames)
{
    QStringList upper;
    upper.reserve(surnames.size());
    for (const QString &surname : surnames)
        upper.append(surname.toUpper());
    const QString separator = QStringLiteral(" & ");
    fields.insert(QStringLiteral("clients.count"), QString::number(count));
    fields.insert(QStringLiteral("clients.is_couple"), count == 2 ? QStringLiteral("true") : QStringLiteral("false"));
    fields.insert(QStringLiteral("clients.is_multi"), count >= 2 ? QStringLiteral("true") : QStringLiteral("false"));
    fields.insert(QStringLiteral("clients.names"), names.join(separator));
    fields.insert(QStringLiteral("clients.surnames"), upper.join(separator));
}

void MatterMetadata::applyRepresentativeContext(QHash<QString, QString> &fields, int clientCount)
{
    QStringList prefixes;
    for (int i = 1; i <= std::max(clientCount, 1); ++i)
        prefixes.append(QStringLiteral("client") + QString::number(i) + QLatin1Char('.'));
    prefixes.append(QStringLiteral("client."));

    for (const QString &prefix : std::as_const(prefixes)) {
        const QString representative = prefix + QStringLiteral("representative.");
        const QString summaryKey = prefix + QStringLiteral("overview_representative_summary");
        if (!actsViaRepresentative(fields, prefix)) {
            const QString defaultAddressee = lookup(fields, prefix + QStringLiteral("addressee"))
                                                 .value_or(text(fields, prefix + QStringLiteral("full_name")));
            writeCorrespondence(fields, prefix, prefix, defaultAddressee);
            fields.insert(summaryKey, QString());
            continue;
        }
        const QString fullName = text(fields, representative + QStringLiteral("full_name"));
        writeCorrespondence(fields, prefix, representative, fullName);
        const QString role = representativeRole(fields, representative);
        fields.insert(representative + QStringLiteral("role_display"), representativeRoleDisplay(role));
        if (role == QLatin1String("attorney")) {
            for (const QString &name : representativeFieldNames()) {
                if (const auto value = lookup(fields, representative + name))
                    fields.insert(prefix + QStringLiteral("attorney.") + name, *value);
            }
        }
        fields.insert(summaryKey,
                      summaryLine(fullName, role, lookup(fields, representative + QStringLiteral("authority_date")),
                                  lookup(fields, representative + QStringLiteral("authority_reference"))));
    }
}

std::optional<QString> MatterMetadata::representativeSummary(const QHash<QString, QString> &fields, int clientIndex)
{
    const QStringList prefixes = clientIndex == 0
        ? QStringList{QStringLiteral("client."), QStringLiteral("client1.")}
        : QStringList{QStringLiteral("client") + QString::number(clientIndex + 1) + QLatin1Char('.')};
    for (const QString &prefix : prefixes) {
        if (!actsViaRepresentative(fields, prefix))
            continue;
        const QString representative = prefix + QStringLiteral("representative.");
        return summaryLine(text(fields, representative + QStringLiteral("full_name")),
                           representativeRole(fields, representative),
                           lookup(fields, representative + QStringLiteral("authority_date")),
                           lookup(fields, representative + QStringLiteral("authority_reference")));
    }
    return std::nullopt;
}

QString MatterMetadata::representativeRoleDisplay(const QString &role)
{
    const QString lowered = role.toLower();
    if (lowered == QLatin1String("attorney"))
        return QStringLiteral("Attorney");
    if (lowered == QLatin1String("guardian"))
        return QStringLiteral("Guardian");
    if (lowered == QLatin1String("trustee_in_bankruptcy") || lowered == QLatin1String("trustee-in-bankruptcy"))
        return QStringLiteral("Trustee in Bankruptcy");
    if (lowered == QLatin1String("financial_manager") || lowered == QLatin1String("financial-manager"))
        return QStringLiteral("Financial Manager");

    // Every other role in words: underscores become spaces, each word capitalised.
    QString words = role;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    bool wordStart = true;
    for (QChar &c : words) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return words;
}
