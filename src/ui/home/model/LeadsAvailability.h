#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class ConfigurationService;
class KeychainService;
class TestServerLaunchFlags;

// Whether the home window can read leads from Notion: not started with "--no-notion", not hosted
// by the unit tests, a leads database configured and the Notion token in the keychain; and, where
// the caller works in the lead folders, a matters root.
namespace LeadsAvailability {

struct Conditions
{
    bool noNotion = false;
    bool unitTestHost = false;
    std::optional<QString> leadsDatabaseId;
    bool hasNotionToken = false;
    bool needsMattersRoot = false;
    std::optional<QString> mattersRoot;
};

bool holds(const Conditions &conditions);

// The same over the live settings and keychain; finishes at once unless the keychain is asked.
QFuture<bool> check(const TestServerLaunchFlags &flags, bool unitTestHost, const ConfigurationService &configuration,
                    KeychainService &keychain, bool needsMattersRoot = false);

} // namespace LeadsAvailability
