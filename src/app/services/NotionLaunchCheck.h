#pragma once

class ConfigurationService;
class NotionSchemaService;
class NotionTransport;

// Once the application has started: when Notion is configured (not switched off, both databases
// set, a token stored), reads the clients and matters databases' schemas and logs how that went,
// so that a broken connection shows in the log before anyone needs Notion. Main thread.
void checkNotionSchemaAtLaunch(ConfigurationService &configuration, NotionSchemaService &schema,
                               const NotionTransport &transport);
