#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct Client;

// Matter folder names from the practice's naming pattern, such as the default
// "{matterNumber} - {surname} {givenName} - {matter.name}". Pure text work, safe on any thread.
class MatterFolderNaming final
{
public:
    // The two names of a client that a folder name uses.
    struct ClientName
    {
        QString surname;
        QString givenName;
    };

    MatterFolderNaming() = delete;

    // The names of a matter's clients, in client order.
    static QList<ClientName> namesOf(const QList<Client> &clients);

    // Fills the built-in tokens ({matterNumber}, {surname}, {givenName}, {givenname}, {matterType},
    // {clientNames}), the alias {matterName} and field tokens ({matter.name}, ...), removes what is
    // left and tidies separators. The result is not checked as a file name: literal text of the
    // pattern may still hold "/" (creation and renaming refuse such names).
    static QString folderName(const QString &pattern, const QString &matterNumber, const QList<ClientName> &clients,
                              const QString &matterType, const QMap<QString, QString> &fieldValues);

    // The field keys the pattern refers to beyond the built-in tokens, in order, duplicates kept
    // ({matterName} gives matter.name).
    static QStringList folderPatternTokens(const QString &pattern);

    // "ASHBY Pia" for one client; "Unknown Client", "A & B" or "A & Others" for the list.
    static QString clientNames(const QList<ClientName> &clients);
};
