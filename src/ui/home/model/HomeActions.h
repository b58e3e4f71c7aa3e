#pragma once

#include "appmodel/SidebarDestination.h"
#include "matters/PaletteAction.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppState;
class AppWindows;

// What the home window's buttons, menu rows and palette rows run, in one place: the palette, the
// toolbar and the footer all reach them here. Main thread.
class HomeActions final
{
public:
    // The actions that live outside the home window.
    struct Seams
    {
        std::function<void()> newLead;         // presents the New Lead sheet
        std::function<void()> checkForUpdates; // the updater; without one the request is logged
        std::function<void()> openSettings;    // opens or raises the settings window
    };

    struct Services
    {
        AppState &state;
        AppWindows &windows;
    };

    HomeActions(const Services &services, Seams seams);

    void openMatterFolder(const QString &folder) const;
    // Its own window, opened or raised; nothing for an empty number.
    void openMatterInOwnWindow(const QString &matterNumber) const;
    void newMatter() const;
    // The matter picker first, then the new-document wizard.
    void generateDocuments() const;
    void newLead() const;
    // A navigation request, unless that same destination is already waiting.
    void goTo(SidebarDestination destination) const;
    void checkForUpdates() const;
    void openSettings() const;

    // The palette's action rows, in their order; "new_pnm" only when `newLeadOffered`, every row
    // enabled as `enabled` says.
    QList<PaletteAction> paletteActions(bool enabled, bool newLeadOffered) const;

private:
    AppState &m_state;
    AppWindows &m_windows;
    Seams m_seams;
};
