#include "ui/workspace/model/ClientPeople.h"

#include "foundation/text/TextTrimming.h"
#include "matters/RolePersonMapper.h"
#include "records/MatterMetadata.h"
#include "records/templates/FieldValueText.h"
#include "templates/FormStore.h"
#include "templates/MutationSource.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QSet>
#include <QStringList>

QList<PersonPickerClient> ClientPeople::offered() const
{
    const FieldValues &values = m_matter.formData();
    QList<PersonPickerClient> people;
    for (int number = 1; number <= 2; ++number) {
        const QString prefix = number == 1 ? QStringLiteral("client") : QStringLiteral("client%1").arg(number);
        QString name = trimmedSpacesAndTabs(FieldValueText::valueOrEmpty(values, prefix + QStringLiteral(".full_name")))
                           .toString();
        if (name.isEmpty()) {
            const QString givenKey = values.contains(prefix + QStringLiteral(".given_names"))
                ? prefix + QStringLiteral(".given_names")
                : prefix + QStringLiteral(".given_name");
            QStringList parts;
            for (const QString &key : {givenKey, QString(prefix + QStringLiteral(".surname"))}) {
                const QString part = trimmedSpacesAndTabs(FieldValueText::valueOrEmpty(values, key)).toString();
                if (!part.isEmpty())
                    parts.append(part);
            }
            name = parts.join(QLatin1Char(' '));
        }
        if (!name.isEmpty())
            people.append({number, name});
    }
    return people;
}

void ClientPeople::copy(int clientNumber, const QString &role, const QString &prefix)
{
    if (m_matter.isReadOnly())
        return;
    const auto pairs =
        RolePersonMapper::applyPerson(clientNumber, role, prefix, m_matter.formData(), offered().size() == 2);
    for (const auto &[key, value] : pairs) {
        m_matter.updateField(key, value, MutationSource::programmaticUser);
        FormStore *form = m_matter.formStore();
        if (!form) {
            const std::optional<MatterMetadata> &metadata = m_matter.metadata();
            if (metadata && !metadata->userEditedKeys.contains(key))
                m_matter.changeMetadata([&key](MatterMetadata &changed) { changed.userEditedKeys.insert(key); },
                                        OpenMatter::Counted::no);
        } else if (form->field(key) || form->passthroughValues().contains(key)) {
            form->setUserEdited(true, key);
        }
    }
    if (FormStore *form = m_matter.formStore(); form && m_matter.metadata()) {
        const QSet<QString> keys = form->userEditedKeys();
        m_matter.changeMetadata([&keys](MatterMetadata &changed) { changed.userEditedKeys = keys; },
                                OpenMatter::Counted::no);
    }
    m_matter.recomputeUnsavedChanges();
}
