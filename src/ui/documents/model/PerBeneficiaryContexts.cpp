#include "ui/documents/model/PerBeneficiaryContexts.h"

#include "foundation/files/FileNameSanitizer.h"
#include "foundation/text/TextTrimming.h"

#include <QFileInfo>
#include <QJsonValue>

namespace {

const QString kMarker = QStringLiteral("[per-beneficiary]");

// The precedent's file name less its extension and the first marker, with doubled spaces halved.
QString baseName(const QFileInfo &precedent)
{
    QString name = precedent.completeBaseName();
    if (const qsizetype marker = name.indexOf(kMarker, 0, Qt::CaseInsensitive); marker >= 0)
        name.remove(marker, kMarker.size());
    name.replace(QStringLiteral("  "), QStringLiteral(" "));
    return trimmedSpacesAndTabs(name).toString();
}

} // namespace

bool PerBeneficiaryContexts::isPerBeneficiary(const QString &templatePath)
{
    return QFileInfo(templatePath).fileName().contains(kMarker, Qt::CaseInsensitive);
}

QList<QJsonObject> PerBeneficiaryContexts::contexts(const QJsonObject &context, const QString &templatePath)
{
    const QFileInfo precedent(templatePath);
    const QString base = baseName(precedent);
    const QString extension = precedent.suffix();

    QList<QJsonObject> result;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const QString prefix = QStringLiteral("beneficiary") + QString::number(slot) + QLatin1Char('.');
        const QJsonValue fullName = context.value(prefix + QStringLiteral("full_name"));
        const QString name = fullName.isString() ? trimmedSpacesAndTabs(fullName.toString()).toString() : QString();
        if (name.isEmpty())
            continue;

        QJsonObject copy = context;
        for (auto it = context.begin(); it != context.end(); ++it) {
            if (it.key().startsWith(prefix))
                copy.insert(QStringLiteral("beneficiary.") + it.key().mid(prefix.size()), it.value());
        }
        copy.insert(QStringLiteral("beneficiary.index"), QString::number(slot));
        QString fileName = base + QStringLiteral(" - ") + sanitizeFileName(name);
        if (!extension.isEmpty())
            fileName += QLatin1Char('.') + extension;
        copy.insert(QStringLiteral("_output_filename"), fileName);
        result.append(copy);
    }
    return result;
}
