#pragma once

#include <QString>

#include <functional>

class ClientLookup;
class ConfigurationService;
class LeadCRMClient;
class MatterCreating;
class QDialog;
class QWidget;
struct LeadSeed;

// What the leads list and the lead inspector reach beyond their window's screen context: Notion's
// leads and clients, the matter store's answer for a conversion, and the settings that name the
// matters root and the practitioners (read each time an inspector opens), the new-matter wizard a
// lead is converted through and the way to the home window's matters. All outlive the screens.
struct LeadScreenServices
{
    LeadCRMClient *client = nullptr; // none: nothing is fetched and there is no refresh
    ClientLookup *clients = nullptr;
    MatterCreating *matters = nullptr;
    ConfigurationService *configuration = nullptr;
    // The new-matter wizard over `window`, seeded from a lead, its matter made in `mattersRoot`:
    // `created` follows once the matter exists, `cancelled` when it closes without one. None: no
    // wizard opens and the attempt counts as cancelled.
    std::function<QDialog *(const LeadSeed &seed, const QString &mattersRoot,
                            std::function<void(const QString &matterId, const QString &matterNumber)> created,
                            std::function<void()> cancelled, QWidget *window)>
        conversionWizard;
    // Asks the home window to open the matter of this number.
    std::function<void(const QString &matterNumber)> openMatter;
};
