#pragma once

#include <QList>
#include <QString>

// The folder-name preview of the numbering settings and of onboarding: `folderTemplate` with its
// tokens filled from fixed sample values (a surname, a given name, a purchase's matter name) and
// `matterNumber`. Tokens it does not know are left out, and the separators they leave doubled or
// trailing are tidied away. It only illustrates: real folder names are made by the matter store.
// Pure; any thread.
//
//   folderNamePreview(QStringLiteral("2025-00123"), QStringLiteral("{matterNumber} - {matterType}"))
//       == QStringLiteral("2025-00123 - Conveyancing Purchase")
QString folderNamePreview(const QString &matterNumber, const QString &folderTemplate);

// A token the folder-name template offers to insert, and what it stands for.
struct FolderNamePlaceholder
{
    QString token; // braces included
    QString description;
};

// The tokens offered for insertion, in the order shown.
const QList<FolderNamePlaceholder> &folderNamePlaceholders();
