#pragma once

struct Client;
class ClientAddressEditor;
class MatterOverviewViewModel;
class QString;
class QVBoxLayout;
class QWidget;
struct ScreenContext;

// How the overview's cards show a client's address: a copyable row, the line saying where a
// verified address came from, and, for the first client while its address is unverified on a
// writable matter, the section where that address is edited.
namespace ClientAddressPart {

// The address part of the client at `position` (0 for the first): the editor section for the first
// client while its address may be edited, else the address row when there is an address and, for
// the first client, the verification line.
void addTo(QVBoxLayout *layout, MatterOverviewViewModel &model, const Client &client, int position,
           const ScreenContext &screen, QWidget *parent, ClientAddressEditor *editor = nullptr);

// The first client's address while it may be edited: the editor's section when `editor` offers one,
// else the address on one line, or "No address recorded".
QWidget *editorSection(MatterOverviewViewModel &model, const Client &client, const ScreenContext &screen,
                       QWidget *parent, ClientAddressEditor *editor = nullptr);

// The display address of the client at `position` with the pin and its copy button
// ("matter.overview.client_address").
QWidget *addressRow(MatterOverviewViewModel &model, const QString &address, int position, const ScreenContext &screen,
                    QWidget *parent);

// "Verified · <source> · <date>" beside a seal; none while the client has no verification source.
QWidget *verificationLine(const Client &client, QWidget *parent);

} // namespace ClientAddressPart
