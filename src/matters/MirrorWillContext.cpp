#include "matters/MirrorWillContext.h"

#include "foundation/files/FileNameSanitizer.h"
#include "matters/RolePersonMapper.h"

QSet<QString> clientKeySuffixes(const QHash<QString, QString> &fields)
{
    static const QString prefixes[] = {QStringLiteral("client."), QStringLiteral("client1."),
                                       QStringLiteral("client2.")};
    QSet<QString> suffixes;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        for (const QString &prefix : prefixes) {
            if (it.key().startsWith(prefix)) {
                suffixes.insert(it.key().mid(prefix.size()));
                break;
            }
        }
    }
    return suffixes;
}

QHash<QString, QString> mirrorWillContext(const QHash<QString, QString> &fields, const QList<Client> &clients,
                                          int willMaker)
{
    QHash<QString, QString> context;
    if (clients.size() < 2 || willMaker < 1 || willMaker > clients.size()) {
        context.insert(QStringLiteral("_output_filename"), QStringLiteral("Will.docx"));
        return context;
    }

    const int spouse = willMaker == 1 ? 2 : 1;
    const Client &maker = clients.at(willMaker - 1);
    const Client &other = clients.at(spouse - 1);
    const QString makerPrefix = willMaker == 1
        ? QStringLiteral("client.")
        : QStringLiteral("client") + QString::number(willMaker) + QLatin1Char('.');

    for (const QString &suffix : clientKeySuffixes(fields))
        context.insert(QStringLiteral("client.") + suffix, fields.value(makerPrefix + suffix));

    context.insert(QStringLiteral("client.full_name"), maker.fullName);
    context.insert(QStringLiteral("client.fullName"), maker.fullName);
    context.insert(QStringLiteral("client.surname"), maker.surname);
    context.insert(QStringLiteral("client.given_name"), maker.givenName);
    context.insert(QStringLiteral("client.givenName"), maker.givenName);
    context.insert(QStringLiteral("client.full_name_caps"), maker.fullName.toUpper());
    context.insert(QStringLiteral("client.surname_caps"), maker.surname.toUpper());

    for (const QLatin1StringView key :
         {QLatin1StringView("executor1.is_male"), QLatin1StringView("executor1.is_female"),
          QLatin1StringView("executor1.gender"), QLatin1StringView("beneficiary.pronoun_subject"),
          QLatin1StringView("beneficiary.pronoun_object")})
        context.insert(key, QString());

    const auto addPairs = [&](const QList<RolePersonMapper::FieldPair> &pairs) {
        for (const auto &[key, value] : pairs)
            context.insert(key, value);
    };
    addPairs(
        RolePersonMapper::applyPerson(spouse, QStringLiteral("executor"), QStringLiteral("executor1"), fields, true));
    addPairs(RolePersonMapper::applyPerson(spouse, QStringLiteral("beneficiary"), QStringLiteral("beneficiary"), fields,
                                           true));

    context.insert(QStringLiteral("beneficiary.full_name_caps"), other.fullName.toUpper());
    context.insert(QStringLiteral("_output_filename"),
                   QStringLiteral("Will - ") + sanitizeFileName(maker.fullName) + QStringLiteral(".docx"));
    return context;
}

QHash<QString, QString> mirrorWillContext(const MatterMetadata &metadata, int willMaker)
{
    return mirrorWillContext(metadata.flattenedFieldValues(), metadata.clients.value_or(QList<Client>()), willMaker);
}
