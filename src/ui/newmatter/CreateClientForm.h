#pragma once

#include "ui/screen/ScreenContext.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

class NewMatterViewModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// The new-client form of the wizard: the client's type and name, contact and address, each edit
// written into the model's new-client values at once. The e-mail, mobile and postcode are checked
// when the focus leaves them; a warning stays until the field is checked again.
class CreateClientForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateClientForm)

public:
    // The keys of the model's new-client values.
    static constexpr auto kSurname = "surname";
    static constexpr auto kGivenName = "givenName";
    static constexpr auto kEmail = "email";
    static constexpr auto kMobile = "mobile";
    static constexpr auto kStreet = "street_address";
    static constexpr auto kSuburb = "suburb";
    static constexpr auto kState = "state";
    static constexpr auto kPostcode = "postcode";
    static constexpr auto kType = "type";

    CreateClientForm(NewMatterViewModel &model, const ScreenContext &context, QWidget *parent = nullptr);
    ~CreateClientForm() override;

    // The line edit of a key; null for the pickers.
    QLineEdit *field(const QString &key) const { return m_fields.value(key); }
    QComboBox *typePicker() const { return m_type; }
    QComboBox *statePicker() const { return m_state; }
    // The label over the name field the type shows ("Surname", "Company Name", ...).
    QString nameLabel() const;
    bool showsGivenNames() const;
    // The warning shown under a checked field, if any.
    std::optional<QString> warning(const QString &key) const;

    // The format warning of a field, or none: e-mail, mobile and postcode are checked.
    static std::optional<QString> formatWarning(const QString &key, const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addField(const QString &key, const QString &placeholder, const QString &accessibleName);
    // The street: with suggestions when the context offers them, filling the other parts on a pick.
    QWidget *streetField(const NewMatterViewModel &model);
    QWidget *fieldRow(const QString &label, bool required, QWidget *control, const QString &warningKey = {});
    void write(const QString &key, const QString &value);
    void applyType();
    void validate(const QString &key);

    NewMatterViewModel &m_model;
    const ScreenContext &m_context;
    QHash<QString, QLineEdit *> m_fields;
    QHash<QString, QLabel *> m_warnings;
    QComboBox *m_type;
    QComboBox *m_state;
    QLabel *m_nameLabel = nullptr;
    QWidget *m_givenNameRow = nullptr;
};
