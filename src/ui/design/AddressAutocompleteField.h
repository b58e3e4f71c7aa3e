#pragma once

#include "address/ParsedAddress.h"
#include "foundation/time/Clock.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class AddressAutocompleteService;
class AddressAutocompletion;
class AddressSuggestionList;
class BusySpinner;
class QLineEdit;
class StyledTextField;
class TestControlRegistry;

// A single-line street address input with up to five suggestions under it while it has focus. Its
// completion service is its own, made by the screens' address completion. A click on a suggestion
// resolves it: the resolved street replaces the text and the whole address goes to
// `addressSelected`; an unresolvable one leaves its title. A resolution arrives only while the text
// is as it was at the click; once the user has typed since, it is dropped. The list closes 0.2 s
// after focus leaves, so that a click still lands. Suggestion rows register as "<rowIdPrefix><n>"
// when a registry is given.
class AddressAutocompleteField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressAutocompleteField)

public:
    static constexpr std::chrono::milliseconds kHideDelay{200};

    struct Options
    {
        QString label; // none shown when empty
        QString placeholder;
        TestControlRegistry *controls = nullptr;
        QString rowIdPrefix;
    };

    AddressAutocompleteField(const AddressAutocompletion &autocompletion, Clock &clock, const QString &streetAddress,
                             const Options &options, QWidget *parent = nullptr);
    ~AddressAutocompleteField() override;

    QLineEdit *lineEdit() const;
    StyledTextField *textField() const { return m_field; }
    AddressAutocompleteService &service() const { return *m_service; }
    AddressSuggestionList *suggestionList() const;
    bool showsSuggestions() const { return m_showSuggestions; }
    // The bound street text changed elsewhere: taken while the field does not have focus.
    void setStreetAddress(const QString &street);
    // Picks the suggestion at `index` of the list shown.
    void pick(int index);

signals:
    // The street text changed (typing or a pick).
    void streetAddressEdited(const QString &street);
    void addressSelected(const ParsedAddress &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setText(const QString &text);
    bool isEditing() const;
    void setShowSuggestions(bool show);
    void placeList();

    Clock &m_clock;
    std::unique_ptr<AddressAutocompleteService> m_service;
    StyledTextField *m_field;
    BusySpinner *m_spinner;
    // Drawn over the window's other widgets, so a child of the window; deleted with the field.
    QPointer<AddressSuggestionList> m_list;
    QString m_initialStreet;
    bool m_started = false;
    bool m_showSuggestions = false;
    quint64 m_edits = 0; // counts the user's edits; a pick applies only when none came since
    ScheduledCallPtr m_hide;
};
