#pragma once

struct OverviewCard;
class MatterOverviewViewModel;
class QString;
class QWidget;
struct ScreenContext;

// The overview's cards of the matter's own field values: the clients, the property and the cards a
// template declares. Each is drawn again when the page changes.
namespace OverviewFieldCards {

// Every client with the name, the representative it acts through, the e-mail, mobile and address
// (each copyable); a divider between clients. Without clients: "No client details yet" and "Go to
// Details" ("matter.overview.go_to_details").
QWidget *clientCard(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent);
// The property address (copyable), the title reference and the lot and plan; without an address the
// card's empty state.
QWidget *propertyCard(MatterOverviewViewModel &model, const ScreenContext &screen, QWidget *parent);
// One card the template declares: its fields with something to show, formatted by their type, the
// copyable ones with a copy button, and the first client's address last.
QWidget *templateCard(MatterOverviewViewModel &model, const OverviewCard &card, const ScreenContext &screen,
                      QWidget *parent);
// "No <noun> information" and, on a writable matter, "Add…", which leads to the Details tab
// ("matter.overview.add_details.<noun>").
QWidget *emptyState(MatterOverviewViewModel &model, const QString &noun, const ScreenContext &screen, QWidget *parent);

} // namespace OverviewFieldCards
