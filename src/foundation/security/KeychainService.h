#pragma once

#include "foundation/security/KeychainError.h"
#include "foundation/security/SecretStore.h"

#include <QByteArray>
#include <QFuture>
#include <QMutex>
#include <QObject>

#include <tl/expected.hpp>

#include <memory>
#include <optional>

// Keeps the Notion integration token in the user's secret store (service `service()`, account
// "notion_integration_token") and answers whether one is stored, from a cached answer once known.
//
// The secret store is reached over D-Bus, so every operation is asynchronous: it returns a future
// at once and finishes on the main thread; nothing here waits for the store. Once an answer is
// cached, hasNotionToken() finishes at once. The token itself is never logged.
//
//   continueOnContext(this, keychain.readNotionToken(), [](const KeychainService::TokenResult &r) { ... });
class KeychainService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeychainService)

public:
    using TokenResult = tl::expected<QString, KeychainError>;
    using VoidResult = tl::expected<void, KeychainError>;

    static constexpr auto kServiceName = "net.brenquist.VelloxDevoz";
    static constexpr auto kTestIsolatedServiceName = "net.brenquist.VelloxDevoz.test-isolated";
    static constexpr auto kNotionTokenAccount = "notion_integration_token";
    // A test run's Notion token (for a local Notion server), read only under "--test-server".
    static constexpr auto kTestNotionTokenVariable = "VELLOX_TEST_NOTION_TOKEN";

    KeychainService(std::shared_ptr<SecretStore> store, const QString &service, QObject *parent = nullptr);
    ~KeychainService() override;

    // The application's service over the process's `arguments`: the test-isolated service name
    // under "--test-server" or in a unit-test process, else the live name. A unit-test process gets
    // an in-memory store and never touches the desktop's keyring, and so does a "--test-server" run
    // given a token in VELLOX_TEST_NOTION_TOKEN, which then holds that token alone.
    static std::unique_ptr<KeychainService> forProcess(const QStringList &arguments, bool unitTestHost);
    static QString chooseServiceName(const QStringList &arguments, bool unitTestHost);
    // The token in VELLOX_TEST_NOTION_TOKEN when `arguments` ask for a test run; nothing otherwise.
    static std::optional<QByteArray> testNotionToken(const QStringList &arguments);

    QString service() const { return m_service; }
    QString notionTokenAccount() const { return QLatin1String(kNotionTokenAccount); }

    // Whether a token is stored. Never fails: a store error other than "not found" answers false
    // for this call only, logs a warning and caches nothing.
    QFuture<bool> hasNotionToken();
    // The cached answer, if one is known.
    std::optional<bool> cachedHasNotionToken() const;
    QFuture<TokenResult> readNotionToken();
    // Replaces any stored token.
    QFuture<VoidResult> storeNotionToken(const QString &token);
    // Removes the stored token; removing an absent token succeeds.
    QFuture<VoidResult> deleteNotionToken();

    // Successful stores and deletes so far.
    qint64 mutationCount() const;

signals:
    // The cached answer became known or changed.
    void notionTokenPresenceChanged(bool present);

private:
    void recordMutation(bool present);
    void cacheAnswer(bool present);

    std::shared_ptr<SecretStore> m_store;
    const QString m_service;

    mutable QMutex m_mutex;
    std::optional<bool> m_cachedHasToken;
    qint64 m_mutationCount = 0;
};
