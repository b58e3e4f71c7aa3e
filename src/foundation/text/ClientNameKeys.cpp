#include "foundation/text/ClientNameKeys.h"

#include "foundation/text/TextTrimming.h"

namespace {

// Upper-cases the first letter of every word and lower-cases the rest; words are delimited by
// white space.
QString capitalised(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (const QChar c : text) {
        if (c.isSpace()) {
            result += c;
            atWordStart = true;
            continue;
        }
        result += atWordStart ? c.toUpper() : c.toLower();
        atWordStart = false;
    }
    return result;
}

} // namespace

DerivedClientNames derivedClientNames(const QString &givenNames, const QString &surname, const QString &fullName)
{
    const auto words = trimmedSpacesAndTabs(givenNames).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString firstWord = words.isEmpty() ? QString() : words.constFirst().toString();
    const QString addressee = !fullName.isEmpty()
        ? fullName
        : trimmedSpacesAndTabs(QString(givenNames + QLatin1Char(' ') + surname)).toString();
    return {firstWord, firstWord, capitalised(addressee)};
}

void addClientNameKeys(QHash<QString, QString> &values, const QString &prefix)
{
    if (values.value(prefix + QStringLiteral("type"), QStringLiteral("Individual")) != QLatin1String("Individual"))
        return;

    const QString givenNameKey = prefix + QStringLiteral("given_name");
    const QString givenNamesKey = prefix + QStringLiteral("given_names");
    const QString givenNames = values.contains(givenNameKey) ? values.value(givenNameKey) : values.value(givenNamesKey);
    if (trimmedSpacesAndTabs(givenNames).isEmpty())
        return;

    const DerivedClientNames names = derivedClientNames(givenNames, values.value(prefix + QStringLiteral("surname")),
                                                        values.value(prefix + QStringLiteral("full_name")));
    const std::pair<QString, QString> derived[] = {
        {prefix + QStringLiteral("usual_name"), names.usualName},
        {prefix + QStringLiteral("salutation"), names.salutation},
        {prefix + QStringLiteral("addressee"), names.addressee},
    };
    for (const auto &[key, value] : derived) {
        if (trimmedSpacesAndTabs(values.value(key)).isEmpty())
            values.insert(key, value);
    }
}

void addClientNameKeys(QHash<QString, QString> &values)
{
    addClientNameKeys(values, QStringLiteral("client."));
    for (int n = 1; n <= 10; ++n) {
        const QString prefix = QStringLiteral("client") + QString::number(n) + QLatin1Char('.');
        if (!values.contains(prefix + QStringLiteral("given_name"))
            && !values.contains(prefix + QStringLiteral("given_names")))
            break;
        addClientNameKeys(values, prefix);
    }
}
