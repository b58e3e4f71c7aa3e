#include "foundation/security/KeychainError.h"

#include "foundation/security/SecretStore.h"

namespace {

// Why the keyring failed, as a clause, and what the user can do about it.
struct Reason
{
    QString why;
    QString remedy;
};

Reason reasonOf(qint32 status)
{
    switch (status) {
    case SecretStatus::Locked:
        return {QStringLiteral("the keyring is locked"),
                QStringLiteral("Unlock your keyring (log out and in again, or unlock the \"Login\" keyring in "
                               "Passwords and Keys) and try again.")};
    case SecretStatus::NotAvailable:
        return {QStringLiteral("no keyring is available"),
                QStringLiteral("Vellox keeps the token in the desktop's keyring: make sure a keyring service "
                               "(GNOME Keyring or KWallet) runs in your session and libsecret is installed.")};
    case SecretStatus::AuthFailed:
    case SecretStatus::UserCanceled:
        return {QStringLiteral("access to the keyring was denied"),
                QStringLiteral("Try again and allow Vellox to use the keyring when the desktop asks.")};
    case SecretStatus::InvalidEncoding:
        return {QStringLiteral("the token holds characters that cannot be stored"),
                QStringLiteral("Paste the token again from Notion.")};
    default:
        return {QStringLiteral("the keyring reported an error"),
                QStringLiteral("Check that your keyring service is running; Vellox's log has the keyring's own "
                               "message.")};
    }
}

} // namespace

QString KeychainError::description() const
{
    QString action;
    switch (m_kind) {
    case Kind::UnableToStore:
        action = QStringLiteral("Couldn't store the token in the keyring: ");
        break;
    case Kind::UnableToRetrieve:
        action = QStringLiteral("Couldn't read the token from the keyring: ");
        break;
    case Kind::UnableToDelete:
        action = QStringLiteral("Couldn't remove the token from the keyring: ");
        break;
    case Kind::NotFound:
        return QStringLiteral("No Notion token in the keyring");
    }
    const Reason reason = reasonOf(m_status);
    return action + reason.why + QStringLiteral(". ") + reason.remedy;
}

QString KeychainError::recoverySuggestion() const
{
    if (m_kind == Kind::NotFound)
        return QStringLiteral("Please configure your Notion integration token in Preferences");
    return reasonOf(m_status).remedy;
}
