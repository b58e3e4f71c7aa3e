#pragma once

#include "address/AddressFieldTypes.h"

#include <QHash>
#include <QString>
#include <QWidget>

class AddressFieldBinder;
class AddressSuggestionList;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class TestControlRegistry;

// The structured address editor over its binder: a heading, the notice about an older single-line
// address with "Verify this address", the search with its suggestions, the six parts (the country
// behind "Add country…" until asked for or filled), the warning about a unit that reads like a
// street, and "Confirm address" with its status: the time-out notice, the verified badge, "Resolving
// the address…" or what to enter first. Controls register as "<idPrefix>…" when a registry is given.
class AddressField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressField)

public:
    AddressField(AddressFieldBinder &binder, const QString &label, TestControlRegistry *registry,
                 const QString &idPrefix, QWidget *parent = nullptr);
    ~AddressField() override;

    QLineEdit *searchField() const { return m_search; }
    QLineEdit *partField(AddressFieldKey key) const { return m_parts.value(key); }
    AddressSuggestionList *suggestionList() const { return m_suggestions; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void refresh();
    QWidget *makeBanner();
    QWidget *makeStatus();
    QWidget *column(const QString &caption, AddressFieldKey key, const QString &placeholder, const QString &id);

    AddressFieldBinder &m_binder;
    TestControlRegistry *m_registry;
    QString m_idPrefix;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QLineEdit *m_search = nullptr;
    AddressSuggestionList *m_suggestions = nullptr;
    QHash<AddressFieldKey, QLineEdit *> m_parts;
    QWidget *m_countryColumn = nullptr;
    QPushButton *m_addCountry = nullptr;
    QWidget *m_unitWarning = nullptr;
    QPushButton *m_confirm = nullptr;
    QWidget *m_timeoutNotice = nullptr;
    QWidget *m_badge = nullptr;
    QLabel *m_badgeText = nullptr;
    QLabel *m_statusText = nullptr;
    bool m_showCountry = false;
};
