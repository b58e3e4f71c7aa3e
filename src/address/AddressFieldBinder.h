#pragma once

#include "address/AddressBindings.h"
#include "address/AddressFieldViewModel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What a structured address field shows and does beside its model: keeping the model and the
// screen's values in step, the notice about an older single-line address, the warning about a
// unit that reads like a street address, the status beside Confirm address and the two confirm
// actions.
//
// Keeping in step: after each change of the model, the values that differ are written to the
// screen under a guard (so the screen's own change reports do not reload a half-written record),
// then the screen's values are compared with the model's once; a difference (a coordinate by 1e-7
// or more) reloads the model from the screen. The screen calls bindingsChanged() when its values
// change from elsewhere, with the same comparison. Main thread.
class AddressFieldBinder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressFieldBinder)

public:
    enum class LegacyNotice {
        none,
        legacyOnly,
        savedAddressDiffers,
        singleLineDiffers
    };
    enum class Status {
        none,
        timedOut,
        verifiedBadge,
        resolving,
        needsInput
    };

    static constexpr double kCoordinateTolerance = 1e-7;

    AddressFieldBinder(AddressFieldViewModel &model, AddressBindings &bindings, std::optional<QString> legacyText,
                       std::function<void()> onConfirm = {}, QObject *parent = nullptr);
    ~AddressFieldBinder() override;

    AddressFieldViewModel &model() const { return m_model; }

    // Loads the model from the screen (when the field comes on screen).
    void syncFromBindings();
    // The screen's values changed.
    void bindingsChanged();

    LegacyNotice legacyNotice() const;
    // The banner's message; empty without a notice.
    QString legacyNoticeText() const;
    bool unitWarning() const { return unitLooksLikeStreetAddress(m_model.parts().unit); }
    bool canConfirm() const { return m_model.hasVerifiableInput() && !m_model.isPickInProgress(); }
    Status status() const;

    // "Confirm address": confirms, writes the six verification values, then runs the confirm action.
    void confirmAddress();
    // The banner's "Verify this address": confirms when something verifiable is entered; otherwise
    // answers true, for the search field to take focus.
    bool verifyLegacyAddress();

    static LegacyNotice legacyNotice(const AddressRecord &record, const std::optional<QString> &legacyText,
                                     const std::optional<QString> &persistedSingleLine);
    static bool unitLooksLikeStreetAddress(const QString &unit);
    static QString normalisedForComparison(const QString &text);
    // How a source reads to the user: "map service" for the map service's, otherwise its stored word.
    static QString sourceWords(AddressVerificationSource source);
    // "Verified · map service · 5 Mar 2024" (the date in the user's medium style).
    static QString verificationCaption(AddressVerificationSource source, const std::optional<QDateTime> &at);
    // "Address verified, source map service, on 5 Mar 2024".
    static QString verificationAccessibleText(AddressVerificationSource source, const std::optional<QDateTime> &at);

signals:
    // Ask the search field to take focus.
    void searchFocusRequested();
    // What the field shows may have changed: the model, or the screen's values.
    void changed();

private:
    void writeOut();
    void writeVerification(bool all);
    void syncFromBindingsIfChanged();

    AddressFieldViewModel &m_model;
    AddressBindings &m_bindings;
    const std::optional<QString> m_legacyText;
    std::function<void()> m_onConfirm;
    bool m_writing = false;
};
