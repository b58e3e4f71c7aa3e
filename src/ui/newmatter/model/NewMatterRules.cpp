// The new-matter model's step rules and folder-name previews: pure reads of its state.
#include "ui/newmatter/model/NewMatterViewModel.h"

#include "foundation/json/EnumCoding.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/text/TextTrimming.h"
#include "matters/MatterManager.h"

#include <QMap>

namespace {

// Stands for the number in folder names until one has been previewed.
const QString kNumberPlaceholder = QStringLiteral("######");
const QString kFolderLabelKey = QStringLiteral("matter.name");

QString trimmedSpaces(const QString &text)
{
    return trimmedSpacesAndTabs(text).toString();
}

} // namespace

QList<MatterFolderNaming::ClientName> NewMatterViewModel::folderClientNames(const QList<Client> &clients)
{
    QList<MatterFolderNaming::ClientName> names;
    names.reserve(clients.size());
    for (const Client &client : clients)
        names.append({client.surname, client.givenName});
    return names;
}

QMap<QString, QString> NewMatterViewModel::orderedValues(const FieldValues &values)
{
    QMap<QString, QString> map;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QString NewMatterViewModel::previewNumberOrPlaceholder() const
{
    return m_previewMatterNumber.value_or(kNumberPlaceholder);
}

bool NewMatterViewModel::canAdvance() const
{
    switch (m_currentStep) {
    case WizardStep::selectClient:
        return !m_selectedClients.isEmpty();
    case WizardStep::createClient:
        return !createClientBlockedReason();
    case WizardStep::selectMatterType:
        return m_selectedMatterType.has_value();
    case WizardStep::fillMatterDetails:
        return !m_fillDetailsNow || (folderNameFieldsComplete() && !folderLabelRepeatsPrefix());
    case WizardStep::creating:
    case WizardStep::complete:
        break;
    }
    return false;
}

std::optional<QString> NewMatterViewModel::advanceBlockedReason() const
{
    if (m_currentStep == WizardStep::createClient)
        return createClientBlockedReason();
    if (m_currentStep != WizardStep::fillMatterDetails || !m_fillDetailsNow)
        return std::nullopt;
    const std::optional<QString> missing = firstMissingFolderField();
    if (!missing) {
        return folderLabelRepeatsPrefix()
            ? std::optional<QString>(QStringLiteral("Folder Label repeats the automatic prefix"))
            : std::nullopt;
    }
    if (*missing == kFolderLabelKey)
        return QStringLiteral("Enter a folder label first");
    return QStringLiteral("Enter “") + *missing + QStringLiteral("” first");
}

std::optional<QString> NewMatterViewModel::createClientBlockedReason() const
{
    const bool noName = trimmedSpaces(m_newClientData.value(QStringLiteral("surname"))).isEmpty();
    const std::optional<Client::ClientType> type =
        fromRawValue<Client::ClientType>(m_newClientData.value(QStringLiteral("type")));
    switch (type.value_or(Client::ClientType::individual)) {
    case Client::ClientType::company:
        return noName ? std::optional<QString>(QStringLiteral("Enter the company name first")) : std::nullopt;
    case Client::ClientType::trust:
        return noName ? std::optional<QString>(QStringLiteral("Enter the trust's name first")) : std::nullopt;
    case Client::ClientType::other:
        return noName ? std::optional<QString>(QStringLiteral("Enter the client's name first")) : std::nullopt;
    case Client::ClientType::individual:
        break;
    }
    if (noName)
        return QStringLiteral("Enter the client's surname first");
    if (trimmedSpaces(m_newClientData.value(QStringLiteral("givenName"))).isEmpty())
        return QStringLiteral("Enter the client's given names first");
    return std::nullopt;
}

std::optional<QString> NewMatterViewModel::firstMissingFolderField() const
{
    if (m_selectedClients.isEmpty() || !m_selectedMatterType)
        return std::nullopt;
    const QStringList keys = MatterManager::folderPatternTokens(m_services.configuration.folderNamingTemplate());
    for (const QString &key : keys) {
        if (isBlank(m_formData.value(key)))
            return key;
    }
    return std::nullopt;
}

bool NewMatterViewModel::folderNameFieldsComplete() const
{
    return !m_selectedClients.isEmpty() && m_selectedMatterType && !firstMissingFolderField();
}

bool NewMatterViewModel::folderLabelRepeatsPrefix() const
{
    if (m_selectedClients.isEmpty() || !m_selectedMatterType)
        return false;
    const QString label = m_formData.value(kFolderLabelKey).trimmed();
    if (label.isEmpty())
        return false;
    FieldValues withoutLabel = m_formData;
    withoutLabel.insert(kFolderLabelKey, QString());
    QString prefix = m_services.matters.folderName(previewNumberOrPlaceholder(), folderClientNames(m_selectedClients),
                                                   m_selectedMatterType->name, orderedValues(withoutLabel));
    qsizetype start = 0;
    qsizetype end = prefix.size();
    const auto isTrimmed = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); };
    while (start < end && isTrimmed(prefix.at(start)))
        ++start;
    while (end > start && isTrimmed(prefix.at(end - 1)))
        --end;
    prefix = prefix.mid(start, end - start).toLower();
    return !prefix.isEmpty() && label.toLower().startsWith(prefix);
}

QString NewMatterViewModel::folderNamePreview(const FieldValues &formValues) const
{
    if (m_selectedClients.isEmpty() || !m_selectedMatterType)
        return QStringLiteral("Preview unavailable");
    return m_services.matters.folderName(previewNumberOrPlaceholder(), folderClientNames(m_selectedClients),
                                         m_selectedMatterType->name, orderedValues(formValues));
}
