#include "matters/MatterFolderNaming.h"

#include "records/Client.h"

#include "foundation/files/FileNameSanitizer.h"
#include "foundation/text/TextTrimming.h"

#include <QRegularExpression>

namespace {

const QString kUntitled = QStringLiteral("untitled");
const QString kMatterNameKey = QStringLiteral("matter.name");

QString orUntitled(const QString &value)
{
    return value.isEmpty() ? kUntitled : value;
}

QString surnameValue(const MatterFolderNaming::ClientName &client)
{
    return sanitizeFileNameComponent(client.surname.toUpper());
}

QString givenNameValue(const MatterFolderNaming::ClientName &client)
{
    return sanitizeFileNameComponent(client.givenName);
}

QString displayName(const MatterFolderNaming::ClientName &client)
{
    QStringList parts;
    for (const QString &part : {surnameValue(client), givenNameValue(client)}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

bool isBuiltInToken(const QString &name)
{
    static const QStringList builtIns{QStringLiteral("matterNumber"), QStringLiteral("surname"),
                                      QStringLiteral("givenName"),    QStringLiteral("givenname"),
                                      QStringLiteral("matterType"),   QStringLiteral("clientNames")};
    return builtIns.contains(name);
}

} // namespace

QString MatterFolderNaming::clientNames(const QList<ClientName> &clients)
{
    switch (clients.size()) {
    case 0:
        return QStringLiteral("Unknown Client");
    case 1:
        return displayName(clients.first());
    case 2:
        return displayName(clients.at(0)) + QStringLiteral(" & ") + displayName(clients.at(1));
    default:
        return displayName(clients.first()) + QStringLiteral(" & Others");
    }
}

QString MatterFolderNaming::folderName(const QString &pattern, const QString &matterNumber,
                                       const QList<ClientName> &clients, const QString &matterType,
                                       const QMap<QString, QString> &fieldValues)
{
    const QString surname = clients.isEmpty() ? QString() : surnameValue(clients.first());
    const QString givenName = clients.isEmpty() ? QString() : givenNameValue(clients.first());
    const QString allClients = clientNames(clients);

    QString name = pattern;
    name.replace(QStringLiteral("{matterNumber}"), orUntitled(sanitizeFileNameComponent(matterNumber)));
    name.replace(QStringLiteral("{surname}"), surname);
    name.replace(QStringLiteral("{givenName}"), givenName);
    name.replace(QStringLiteral("{givenname}"), givenName);
    name.replace(QStringLiteral("{matterType}"), orUntitled(sanitizeFileNameComponent(matterType)));
    // The client names are put in after the first-client replacement below, which would otherwise
    // find the first client inside them and repeat the others ("A & B & B").
    const QString clientNamesMark = QStringLiteral("\uE000clientNames\uE000");
    name.replace(QStringLiteral("{clientNames}"), clientNamesMark);

    if (const auto it = fieldValues.constFind(kMatterNameKey); it != fieldValues.constEnd()) {
        if (const QString value = sanitizeFileNameComponent(*it); !value.isEmpty())
            name.replace(QStringLiteral("{matterName}"), value);
    }

    // "{surname} {givenName}" of the first client stands for all of them. A first client without
    // names leaves only the space, which must not be taken for every space of the name.
    if (clients.size() >= 2) {
        const QString firstClient = surname + QLatin1Char(' ') + givenName;
        if (!firstClient.trimmed().isEmpty())
            name.replace(firstClient, allClients);
    }
    name.replace(clientNamesMark, allClients);

    for (auto it = fieldValues.constBegin(); it != fieldValues.constEnd(); ++it) {
        if (const QString value = sanitizeFileNameComponent(it.value()); !value.isEmpty())
            name.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), value);
    }

    static const QRegularExpression leftoverToken(QStringLiteral("\\{[^}]+\\}"));
    // "\s" is any Unicode white space (a no-break space too), not only ASCII's.
    constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression lonelyDash(QStringLiteral("\\s+-\\s+-"), unicode);
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), unicode);
    static const QRegularExpression trailingSeparators(QStringLiteral("[\\s-]+$"), unicode);
    name.replace(leftoverToken, QString());
    name.replace(lonelyDash, QStringLiteral(" - "));
    name.replace(whiteSpace, QStringLiteral(" "));
    name = trimmedSpacesAndTabs(name).toString();
    name.replace(trailingSeparators, QString());
    return name;
}

QStringList MatterFolderNaming::folderPatternTokens(const QString &pattern)
{
    static const QRegularExpression token(QStringLiteral("\\{([^}]+)\\}"));
    QStringList keys;
    for (auto it = token.globalMatch(pattern); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (isBuiltInToken(name))
            continue;
        keys.append(name == QLatin1String("matterName") ? kMatterNameKey : name);
    }
    return keys;
}

QList<MatterFolderNaming::ClientName> MatterFolderNaming::namesOf(const QList<Client> &clients)
{
    QList<ClientName> names;
    names.reserve(clients.size());
    for (const Client &client : clients)
        names.append({client.surname, client.givenName});
    return names;
}
