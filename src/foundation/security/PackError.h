#pragma once

#include <QString>

// Why a setup pack could not be sealed, opened or read. The screens word each case themselves;
// only a file that cannot be read carries the system's text.
class PackError final
{
public:
    enum class Kind {
        BadFormat,       // the bytes are not a pack this version understands
        WrongPassphrase, // the sealed data does not open with the derived key (or was damaged)
        SealFailed,      // random bytes, the key or the sealed form could not be made
        TimedOut,        // the time limit passed first, or the file read gave no bytes
        FileUnreadable,  // the pack file could not be read (systemError says why)
    };

    static PackError badFormat() { return PackError(Kind::BadFormat); }
    static PackError wrongPassphrase() { return PackError(Kind::WrongPassphrase); }
    static PackError sealFailed() { return PackError(Kind::SealFailed); }
    static PackError timedOut() { return PackError(Kind::TimedOut); }
    static PackError fileUnreadable(const QString &systemError)
    {
        PackError error(Kind::FileUnreadable);
        error.m_systemError = systemError;
        return error;
    }

    Kind kind() const { return m_kind; }
    const QString &systemError() const { return m_systemError; }

    friend bool operator==(const PackError &, const PackError &) = default;

private:
    explicit PackError(Kind kind) : m_kind(kind) { }

    Kind m_kind;
    QString m_systemError;
};
