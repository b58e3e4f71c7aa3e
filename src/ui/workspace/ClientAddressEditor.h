#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class AddressAutocompleteServicing;
class AddressFieldBinder;
class AddressFieldViewModel;
class ClientAddressBindings;
class MatterOverviewViewModel;
class QWidget;
struct ScreenContext;

// The Overview tab's editor of the first client's address: offered while that client's address is
// unverified on a writable matter, first as a row with the address and "Edit address…", then,
// expanded, as the structured address field over the client's form values with "Hide address
// editor". It outlives the drawings of the page: its working copy is made when the editor is
// expanded and kept until it is hidden, and the page keeps still while the editor writes, so the
// user's typing is never cut off by a redraw. Confirming notes the first client's address as edited.
class ClientAddressEditor final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientAddressEditor)

public:
    static constexpr std::chrono::milliseconds kPickTimeout{10'000};

    ClientAddressEditor(MatterOverviewViewModel &overview, const ScreenContext &screen, QObject *parent = nullptr);
    ~ClientAddressEditor() override;

    // The first client exists, its address is unverified and the matter is writable.
    bool isOffered() const;
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The editor's section for the page: the collapsed row or the expanded field; none when not offered.
    QWidget *section(QWidget *parent);

    AddressFieldViewModel *fieldModel() const { return m_model.get(); }

signals:
    void expandedChanged();

private:
    QWidget *collapsedRow(QWidget *parent);
    QWidget *expandedField(QWidget *parent);
    void open();
    void close();

    MatterOverviewViewModel &m_overview;
    const ScreenContext &m_screen;
    bool m_expanded = false;
    // While expanded; the binder is declared last, so it goes first.
    std::unique_ptr<AddressAutocompleteServicing> m_suggestions;
    std::unique_ptr<AddressFieldViewModel> m_model;
    std::unique_ptr<ClientAddressBindings> m_bindings;
    std::unique_ptr<AddressFieldBinder> m_binder;
};
