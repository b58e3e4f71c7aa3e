#pragma once

class ClientLookup;
class ConfigurationService;
class LeadCRMClient;
class MatterCreating;

// What the leads list and the lead inspector reach beyond their window's screen context: Notion's
// leads and clients, the matter store's answer for a conversion, and the settings that name the
// matters root and the practitioners (read each time an inspector opens). All outlive the screens.
struct LeadScreenServices
{
    LeadCRMClient *client = nullptr; // none: nothing is fetched and there is no refresh
    ClientLookup *clients = nullptr;
    MatterCreating *matters = nullptr;
    ConfigurationService *configuration = nullptr;
};
