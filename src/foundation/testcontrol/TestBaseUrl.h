#pragma once

#include "foundation/testcontrol/TestServerLaunchFlags.h"

#include <QString>
#include <QUrl>

#include <optional>

// The base URL of an outside HTTP service that tests point at a local fake server. Another base is
// honoured only in a test run (under the test server launch flag or in a unit-test host) and only
// when it is an http(s) URL with a host and without query or fragment; otherwise the public base.
//
// A unit-test host is a process whose own code says so (the test executables' main()), never one
// that merely inherits the unit-test environment variable: that variable alone must not send a
// user's token to another host.
class TestBaseUrl final
{
public:
    // Whether this is a test run: `unitTestHost` (isUnitTestHost() when unset) or the test server
    // flag of `launchFlags` (TestServerLaunchFlags::fromProcess() when unset).
    static bool isTestRun(const std::optional<TestServerLaunchFlags> &launchFlags,
                          const std::optional<bool> &unitTestHost);

    // Marks (or unmarks) this process as a unit-test host; the test main marks it before any test.
    static void setUnitTestHost(bool host);
    static bool isUnitTestHost();

    // `requested` when it may be used, else `publicBase`; a refused URL is logged at WARNING with
    // `serviceName` ("Notion API").
    static QUrl choose(const std::optional<QUrl> &requested, bool testRun, const QUrl &publicBase,
                       const QString &serviceName);

    TestBaseUrl() = delete;
};
