#pragma once

#include <QString>

// A failure of the keyring that holds the Notion token, with the user's text: what failed, why (the
// keyring is locked, there is none, or access was refused) and what to do. The status is the secret
// store's result code (see SecretStatus); the texts never show it.
class KeychainError final
{
public:
    enum class Kind {
        UnableToStore,
        UnableToRetrieve,
        UnableToDelete,
        NotFound
    };

    static KeychainError unableToStore(qint32 status) { return KeychainError(Kind::UnableToStore, status); }
    static KeychainError unableToRetrieve(qint32 status) { return KeychainError(Kind::UnableToRetrieve, status); }
    static KeychainError unableToDelete(qint32 status) { return KeychainError(Kind::UnableToDelete, status); }
    static KeychainError notFound() { return KeychainError(Kind::NotFound, 0); }

    Kind kind() const { return m_kind; }
    qint32 status() const { return m_status; }

    QString description() const;
    QString recoverySuggestion() const;

    friend bool operator==(const KeychainError &, const KeychainError &) = default;

private:
    KeychainError(Kind kind, qint32 status) : m_kind(kind), m_status(status) { }

    Kind m_kind;
    qint32 m_status;
};
