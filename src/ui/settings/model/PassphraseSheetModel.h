#pragma once

#include "foundation/viewmodel/ViewModel.h"

#include <QString>

// The passphrase sheet of setup packs: in export mode the user chooses a passphrase and types it
// twice, in import mode types the one that opens a pack. It only collects and checks the passphrase;
// the caller seals, opens and reports. Main thread.
class PassphraseSheetModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PassphraseSheetModel)

public:
    enum class Mode {
        exportPack,
        importPack,
    };

    static constexpr int kMinimumLength = 8;
    static constexpr auto kLengthHint = "Passphrases must be at least 8 characters.";
    static constexpr auto kMismatchHint = "Passphrases don't match yet.";

    explicit PassphraseSheetModel(Mode mode, QObject *parent = nullptr);
    ~PassphraseSheetModel() override;

    Mode mode() const { return m_mode; }
    QString title() const;
    QString explanation() const;
    QString submitText() const;

    const QString &passphrase() const { return m_passphrase; }
    const QString &confirmation() const { return m_confirmation; }
    void setPassphrase(const QString &passphrase);
    // Export mode only; import ignores it.
    void setConfirmation(const QString &confirmation);

    // At least 8 characters as a reader counts them (grapheme clusters: an emoji or an accented
    // letter is one, a space is one), and in export mode a confirmation equal to the passphrase
    // (canonically equivalent forms are equal; letter case and spaces count).
    bool canSubmit() const;
    // The hint under the passphrase, or under the confirmation; empty: none.
    QString lengthHint() const;
    QString mismatchHint() const;

    // The number of characters a reader sees in `text`.
    static int characterCount(const QString &text);

signals:
    void fieldsChanged();

private:
    bool confirmationMatches() const;

    const Mode m_mode;
    QString m_passphrase;
    QString m_confirmation;
};
