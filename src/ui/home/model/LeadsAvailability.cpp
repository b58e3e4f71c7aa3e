/*
 * Decides whether leads can be read: holds() is a plain test over a set of conditions, and check()
 * fills those conditions from the launch flags and settings, leaving the keychain's answer for
 * last.
 */
#include "ui/home/model/LeadsAvailability.h"

#include "foundation/security/KeychainService.h"
#include "foundation/settings/ConfigurationService.h"
#include "foundation/testcontrol/TestServerLaunchFlags.h"

namespace LeadsAvailability {

bool holds(const Conditions &conditions)
{
    return !conditions.noNotion && !conditions.unitTestHost && conditions.leadsDatabaseId.has_value()
        && conditions.hasNotionToken && (!conditions.needsMattersRoot || conditions.mattersRoot.has_value());
}

QFuture<bool> check(const TestServerLaunchFlags &flags, bool unitTestHost, const ConfigurationService &configuration,
                    KeychainService &keychain, bool needsMattersRoot)
{
    // The token is assumed present for now, so that holds() judges the other conditions alone; the
    // keychain's own answer then becomes the result.
    Conditions conditions{.noNotion = flags.noNotion(),
                          .unitTestHost = unitTestHost,
                          .leadsDatabaseId = configuration.notionLeadsDatabaseId(),
                          .hasNotionToken = true,
                          .needsMattersRoot = needsMattersRoot,
                          .mattersRoot = configuration.mattersRootPath()};
    // The keychain is asked only when everything else already holds.
    if (!holds(conditions))
        return QtFuture::makeReadyFuture(false);
    return keychain.hasNotionToken();
}

} // namespace LeadsAvailability
