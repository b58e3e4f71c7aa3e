#include "ui/settings/model/FolderNamePreview.h"

#include "foundation/text/TextTrimming.h"

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {
const QString kSampleSurname = QStringLiteral("Whitcombe");
const QString kSampleGivenName = QStringLiteral("Eleanor");
const QString kSampleMatterName = QStringLiteral("Purchase of 14 Banksia Street, Marrickville");
} // namespace

QString folderNamePreview(const QString &matterNumber, const QString &folderTemplate)
{
    const QString surname = kSampleSurname.toUpper();
    const std::array<std::pair<QLatin1String, QString>, 9> substitutions{{
        {QLatin1String("{matterNumber}"), matterNumber},
        {QLatin1String("{surname}"), surname},
        {QLatin1String("{givenName}"), kSampleGivenName},
        {QLatin1String("{givenname}"), kSampleGivenName},
        {QLatin1String("{matterType}"), QStringLiteral("Conveyancing Purchase")},
        {QLatin1String("{clientNames}"), surname + QLatin1Char(' ') + kSampleGivenName},
        {QLatin1String("{matterName}"), kSampleMatterName},
        {QLatin1String("{matter.name}"), kSampleMatterName},
        {QLatin1String("{matter.re_line}"), kSampleMatterName},
    }};
    static const QRegularExpression unknownToken(QStringLiteral("\\{[^}]+\\}"));
    static const QRegularExpression doubledSeparator(QStringLiteral("\\s+-\\s+-"));
    static const QRegularExpression whitespaceRun(QStringLiteral("\\s+"));
    static const QRegularExpression trailingSeparators(QStringLiteral("[\\s-]+$"));

    QString name = folderTemplate;
    for (const auto &[token, value] : substitutions)
        name.replace(token, value);
    name.remove(unknownToken);
    name.replace(doubledSeparator, QStringLiteral(" - "));
    name.replace(whitespaceRun, QStringLiteral(" "));
    name = trimmedSpacesAndTabs(name).toString();
    name.remove(trailingSeparators);
    return name;
}

const QList<FolderNamePlaceholder> &folderNamePlaceholders()
{
    static const QList<FolderNamePlaceholder> placeholders{
        {QStringLiteral("{matterNumber}"), QStringLiteral("Matter number")},
        {QStringLiteral("{surname}"), QStringLiteral("Client surname")},
        {QStringLiteral("{givenName}"), QStringLiteral("Given name")},
        {QStringLiteral("{matterType}"), QStringLiteral("Matter type")},
        {QStringLiteral("{matterName}"), QStringLiteral("Matter name")},
    };
    return placeholders;
}
