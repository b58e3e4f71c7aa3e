#pragma once

#include <QString>

#include <optional>

// Why a new e-mail could not be opened, with the text the user is shown and what to do about it.
class EmailError final
{
public:
    enum class Kind {
        OutlookScriptFailed,
        InvalidURL,
        FailedToOpenMailClient,
        NoRecipient,
        Cancelled
    };

    // The mail program failed; `message` is what it reported (or a summary of its failure).
    static EmailError outlookScriptFailed(const QString &message)
    {
        return EmailError(Kind::OutlookScriptFailed, message);
    }
    static EmailError invalidURL() { return EmailError(Kind::InvalidURL, {}); }
    static EmailError failedToOpenMailClient() { return EmailError(Kind::FailedToOpenMailClient, {}); }
    static EmailError noRecipient() { return EmailError(Kind::NoRecipient, {}); }
    static EmailError cancelled() { return EmailError(Kind::Cancelled, {}); }

    Kind kind() const { return m_kind; }
    // The mail program's message (outlookScriptFailed only).
    QString message() const { return m_message; }

    QString description() const;
    std::optional<QString> recoverySuggestion() const;

    friend bool operator==(const EmailError &, const EmailError &) = default;

private:
    EmailError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) { }

    Kind m_kind;
    QString m_message;
};
