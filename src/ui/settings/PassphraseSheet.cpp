/*
 * Builds a window-modal dialog that collects a passphrase and reports the outcome through one of
 * two callbacks. Text typed into the fields goes to the model, and the model's fieldsChanged
 * signal runs refresh(), which copies its verdict and hints back into the widgets. submit() and
 * reject() are the two ways out; they share m_submitted, which keeps a finished submission from
 * being reported again or as a cancel.
 */
#include "ui/settings/PassphraseSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/settings/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Password echo changes the display alone: text() and textChanged still carry the real characters,
// which is what the model receives. The parent owns the field.
QLineEdit *maskedField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(placeholder);
    return field;
}
} // namespace

// Members are initialised in the order the class declares them, not the order written here.
// m_model has to stay declared before m_submit, whose initialiser asks it for the button text.
PassphraseSheet::PassphraseSheet(PassphraseSheetModel::Mode mode, std::function<void(const QString &)> onSubmit,
                                 std::function<void()> onCancel, TestControlRegistry *controls, QWidget *parent)
    : QDialog(parent), m_model(new PassphraseSheetModel(mode, this)), m_onSubmit(std::move(onSubmit)),
      m_onCancel(std::move(onCancel)), m_passphrase(maskedField(QStringLiteral("Passphrase (8+ characters)"), this)),
      m_lengthHint(SettingsForm::caption({}, this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_submit(new QPushButton(m_model->submitText(), this))
{
    setObjectName(QStringLiteral("prefs.passphrase"));
    setWindowTitle(m_model->title());
    setWindowModality(Qt::WindowModal);
    setFixedWidth(fontMetrics().averageCharWidth() * 60);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *title = new QLabel(m_model->title(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(DesignTokens::font(TypeToken::headline, font()));
    column->addWidget(title);
    column->addWidget(SettingsForm::caption(m_model->explanation(), this));
    column->addWidget(m_passphrase);
    column->addWidget(m_lengthHint);
    // textChanged also fires for setText(), so text put in from code through passphraseField()
    // reaches the model just as typing does.
    connect(m_passphrase, &QLineEdit::textChanged, m_model, &PassphraseSheetModel::setPassphrase);
    TestRegisteredModifier::attach(m_passphrase, QStringLiteral("prefs.passphrase.field"), TestControlKind::textField,
                                   {}, controls);
    m_passphrase->setAccessibleName(QStringLiteral("Passphrase"));
    // In any other mode m_confirmation and m_mismatchHint stay null, which is why the tab order
    // below and refresh() test them first.
    if (mode == PassphraseSheetModel::Mode::exportPack) {
        m_confirmation = maskedField(QStringLiteral("Confirm passphrase"), this);
        m_mismatchHint = SettingsForm::caption({}, this);
        column->addWidget(m_confirmation);
        column->addWidget(m_mismatchHint);
        connect(m_confirmation, &QLineEdit::textChanged, m_model, &PassphraseSheetModel::setConfirmation);
        TestRegisteredModifier::attach(m_confirmation, QStringLiteral("prefs.passphrase.confirm"),
                                       TestControlKind::textField, {}, controls);
        m_confirmation->setAccessibleName(QStringLiteral("Confirm passphrase"));
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_submit);
    column->addLayout(buttons);
    // Tab reads the sheet top to bottom: the buttons were made before the confirmation.
    QWidget *lastField = m_confirmation ? m_confirmation : m_passphrase;
    if (m_confirmation)
        QWidget::setTabOrder(m_passphrase, m_confirmation);
    QWidget::setTabOrder(lastField, m_cancel);
    QWidget::setTabOrder(m_cancel, m_submit);
    // With autoDefault on, Cancel would become the Enter button whenever it has focus; switched
    // off, Enter keeps going to the submit button.
    m_cancel->setAutoDefault(false);
    m_submit->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &PassphraseSheet::reject);
    connect(m_submit, &QPushButton::clicked, this, &PassphraseSheet::submit);
    // Goes through click(), which does nothing on a disabled button, so automation is held to the
    // same canSubmit() state as a user.
    TestRegisteredModifier::attach(
        m_submit, QStringLiteral("prefs.passphrase.submit"), TestControlKind::button, [this] { m_submit->click(); },
        controls);
    m_submit->setAccessibleName(m_model->submitText());
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("prefs.passphrase.cancel"), TestControlKind::button, [this] { reject(); }, controls);
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));

    connect(m_model, &PassphraseSheetModel::fieldsChanged, this, &PassphraseSheet::refresh);
    // No fieldsChanged has arrived yet, so this first call sets the button state and hides hints
    // that are empty.
    refresh();
}

PassphraseSheet::~PassphraseSheet() = default;

void PassphraseSheet::refresh()
{
    m_submit->setEnabled(m_model->canSubmit());
    m_lengthHint->setText(m_model->lengthHint());
    // A hidden label takes no room in the column, so an empty hint leaves no gap.
    m_lengthHint->setVisible(!m_model->lengthHint().isEmpty());
    if (m_mismatchHint) {
        m_mismatchHint->setText(m_model->mismatchHint());
        m_mismatchHint->setVisible(!m_model->mismatchHint().isEmpty());
    }
}

void PassphraseSheet::submit()
{
    // submit() is public and can be called without the button, so the model is asked again here.
    // The flag makes a second call return, so the callback runs at most once.
    if (!m_model->canSubmit() || m_submitted)
        return;
    // Set before accept(), so that a reject() arriving during or after the close returns early.
    m_submitted = true;
    const QString passphrase = m_model->passphrase();
    accept();
    if (m_onSubmit)
        m_onSubmit(passphrase);
}

// QDialog sends Escape and the window's close button through this virtual method too, so all the
// ways of cancelling meet here. The sheet closes before the callback runs.
void PassphraseSheet::reject()
{
    if (m_submitted)
        return;
    QDialog::reject();
    if (m_onCancel)
        m_onCancel();
}
