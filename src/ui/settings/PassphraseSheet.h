#pragma once

#include "ui/settings/model/PassphraseSheetModel.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TestControlRegistry;

// The sheet that asks for a Setup Pack's passphrase: a title, what the passphrase is for, a masked
// field (and in export mode a second one to confirm it), the hints, "Cancel" and the submit button,
// which is the default button and enabled only while the model allows it. Submitting closes the
// sheet first, then hands the passphrase exactly as typed to `onSubmit`; cancelling (the button,
// Escape, closing) calls `onCancel`. Window-modal; the caller opens it with open(). Its controls
// register as "prefs.passphrase.field", ".confirm", ".submit" and ".cancel".
class PassphraseSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PassphraseSheet)

public:
    PassphraseSheet(PassphraseSheetModel::Mode mode, std::function<void(const QString &)> onSubmit,
                    std::function<void()> onCancel, TestControlRegistry *controls, QWidget *parent = nullptr);
    ~PassphraseSheet() override;

    PassphraseSheetModel &model() const { return *m_model; }
    QLineEdit *passphraseField() const { return m_passphrase; }
    QLineEdit *confirmationField() const { return m_confirmation; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }

    void submit();
    void reject() override;

private:
    void refresh();

    PassphraseSheetModel *m_model;
    std::function<void(const QString &)> m_onSubmit;
    std::function<void()> m_onCancel;
    QLineEdit *m_passphrase;
    QLabel *m_lengthHint;
    QLineEdit *m_confirmation = nullptr;
    QLabel *m_mismatchHint = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_submit;
    bool m_submitted = false;
};
