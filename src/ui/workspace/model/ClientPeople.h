#pragma once

#include "matters/PersonPickerClient.h"

#include <QList>
#include <QString>

class OpenMatter;

// The open matter's clients as a role block's person picker offers them, and the copy of one into
// the role's fields as the user's own edits. Over the open matter; main thread.
class ClientPeople final
{
public:
    explicit ClientPeople(OpenMatter &matter) : m_matter(matter) { }

    // The first two clients that have a name: the full name, else the given names and surname.
    QList<PersonPickerClient> offered() const;
    // Copies client `clientNumber` (from 1) into the role block's fields under `prefix`; nothing on a
    // read-only matter.
    void copy(int clientNumber, const QString &role, const QString &prefix);

private:
    OpenMatter &m_matter;
};
