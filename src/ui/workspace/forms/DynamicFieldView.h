#pragma once

#include "records/templates/TemplateField.h"
#include "templates/ComputedFieldSource.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AddressAutocompletion;
class QAbstractButton;
class Clock;
class TestControlRegistry;
class QLabel;
class QVBoxLayout;

// The editor of one template field: its label row (with the "Auto" and "Ref" badges and an info
// symbol whose tooltip names the template variable), the control for its type, its validation
// message or help text, and for a computed field the fields it is calculated from.
//
// The editor holds the stored text it shows; every edit is reported through valueEdited() in stored
// form (numbers cleaned, dates as yyyy-MM-dd, yes/no as "true"/"false"), and the host writes back
// with setValue(). It never touches a form store.
class DynamicFieldView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DynamicFieldView)

public:
    struct Options
    {
        bool isComputed = false;
        bool isReference = false;
        bool isReadOnly = false;
        // Shows the button that leads to the field a reference field mirrors.
        bool offersReferenceNavigation = false;
        QList<ComputedFieldSource> computedSources;
        // An address field offers suggestions from here (its rows registered under
        // `suggestionIdPrefix` and their number in `controls`); none: it takes plain text.
        const AddressAutocompletion *addressCompletion = nullptr;
        TestControlRegistry *controls = nullptr;
        QString suggestionIdPrefix;
    };

    DynamicFieldView(const TemplateField &field, const QString &value, const std::optional<QString> &validationError,
                     const Options &options, Clock &clock, QWidget *parent = nullptr);
    ~DynamicFieldView() override;

    const TemplateField &field() const { return m_field; }
    const QString &value() const { return m_value; }
    // Shows `value`; a control showing the same value already is left alone (its cursor stays).
    void setValue(const QString &value);
    void setValidationError(const std::optional<QString> &error);

    // The widget that takes the keyboard focus for this field; null for a field not typed into.
    QWidget *focusTarget() const { return m_focusTarget; }
    // The text shown under the control: the validation message or the help text; empty for none.
    QString messageText() const;
    // The text of the label row, and of the value display of a computed, read-only or reference field.
    QLabel *titleLabel() const { return m_title; }
    QLabel *displayLabel() const { return m_display; }
    QWidget *control() const { return m_control; }

    // Enters the controls a user acts on in `controls`: what the field is typed into (a line, a text
    // area) or its yes/no switch or its menu under `id`, the field for "Other" under the menu as
    // "<id>.other", a choice's rows as "<id>.<option>", the way to a reference's source as
    // "<id>.go_to_source" and the links to the fields a calculated one is made from as
    // "<id>.source.<key>". A button is invoked as its click, a menu opens its list.
    void registerControls(const QString &id, TestControlRegistry &controls);

signals:
    void valueEdited(const QString &value);
    // Return in a text entry.
    void submitted();
    void referenceNavigationRequested();
    void sourceNavigationRequested(const QString &key);

private:
    QWidget *makeLabelRow(bool showRequiredMark);
    QWidget *makeToggleRow();
    QWidget *makeReadOnlyDisplay();
    QWidget *makeReferenceDisplay();
    QWidget *makeControl();
    QWidget *makeSourcesRow();
    QWidget *makeInfoSymbol();
    void write(const QString &value);
    void refreshControl();
    void refreshMessage();

    const TemplateField m_field;
    const Options m_options;
    Clock &m_clock;
    QString m_value;
    std::optional<QString> m_validationError;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_display = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_control = nullptr;
    QAbstractButton *m_referenceButton = nullptr;
    QList<QAbstractButton *> m_sourceButtons;
    QWidget *m_focusTarget = nullptr;
};
