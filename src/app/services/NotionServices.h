#pragma once

#include "notion/NotionSchemaCache.h"

#include <memory>

class Clock;
class ConfigurationService;
class KeychainService;
class NotionSchemaService;
class NotionTransport;
class TestServerLaunchFlags;

// The Notion area: the one transport every Notion service shares (pointed at another API base only
// in a test run: "--notion-base-url" under the test server flag) and the schema service over it.
// Nothing is sent while the application runs without Notion ("--no-notion").
struct NotionServices final
{
    NotionServices(KeychainService &keychain, ConfigurationService &configuration, const TestServerLaunchFlags &flags,
                   bool unitTestHost, Clock &clock);
    ~NotionServices();
    NotionServices(const NotionServices &) = delete;
    NotionServices &operator=(const NotionServices &) = delete;

    // Reads the clients and matters databases' schemas once the application has started, and logs
    // how that went; does nothing without Notion or without a configured clients database.
    void checkSchemaAtLaunch();

    bool enabled = true;
    NotionSchemaCache schemaCache;
    std::unique_ptr<NotionTransport> transport;
    std::unique_ptr<NotionSchemaService> schema;
    ConfigurationService &configuration;
};
