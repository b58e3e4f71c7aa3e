#pragma once

#include "ui/leads/LeadScreenServices.h"

class ConfigurationService;
class FolderRevealer;
class HomeLeadSheets;
struct ScreenContext;

// Registers the New Lead and folders-without-leads screens with the home window's lead sheets. A
// lead offered by the New Lead sheet's duplicate hint opens in the inspector over that sheet.
namespace LeadSheetScreens {

struct Services
{
    ConfigurationService &configuration; // the practitioners offered
    LeadScreenServices inspector;
    const ScreenContext &screens;
    FolderRevealer &revealer;
};

// Everything named outlives `sheets`.
void install(HomeLeadSheets &sheets, const Services &services);

} // namespace LeadSheetScreens
