#pragma once

#include <QHash>
#include <QString>

// The informal names derived from a client's name parts.
struct DerivedClientNames
{
    QString usualName;  // the first given name
    QString salutation; // the first given name
    QString addressee;  // the full name, or given names and surname, capitalised word by word
};

DerivedClientNames derivedClientNames(const QString &givenNames, const QString &surname, const QString &fullName);

// Fills in "<prefix>usual_name", "<prefix>salutation" and "<prefix>addressee" for an individual
// client whose given names are known, leaving values that are already there and not blank.
void addClientNameKeys(QHash<QString, QString> &values, const QString &prefix);

// addClientNameKeys() for "client." and then "client1." … "client10.", stopping at the first
// numbered client without "given_name" or "given_names".
void addClientNameKeys(QHash<QString, QString> &values);
