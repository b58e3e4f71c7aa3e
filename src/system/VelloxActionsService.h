#pragma once

#include "system/DesktopEntityTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MatterEntityResolver;
class SessionLock;
class TemplateManager;

// The application's automation actions on the session bus: open a matter, start a new matter,
// generate documents for a matter, and the queries that list, find and suggest matters and matter
// types for them. An action only hands its route on (to the request inbox) and answers at once;
// while the login session is locked it is refused with kSessionLockedError and hands on nothing.
// Main thread.
class VelloxActionsService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VelloxActionsService)

public:
    static constexpr auto kServiceName = "net.brenquist.VelloxDevoz";
    static constexpr auto kObjectPath = "/net/brenquist/VelloxDevoz";
    static constexpr auto kInterface = "net.brenquist.VelloxDevoz.Actions";
    static constexpr auto kSessionLockedError = "net.brenquist.VelloxDevoz.Error.SessionLocked";

    struct Routes
    {
        std::function<void(const QString &matterNumber)> openMatter;
        std::function<void(const std::optional<QString> &typeID)> newMatter;
        std::function<void(const QString &matterNumber)> generateDocument;
    };

    VelloxActionsService(MatterEntityResolver &matters, TemplateManager &templates, const SessionLock &lock,
                         Routes routes, QObject *parent = nullptr);
    ~VelloxActionsService() override;

    // Serves the actions at kObjectPath and takes kServiceName on `bus`; false (and nothing kept)
    // when either fails, as when another process owns the name.
    bool serveOn(QDBusConnection bus);
    // Gives the name and the object up again.
    void stopServing();

    // The matter types have changed (the template library loaded): the bus hears MatterTypesChanged.
    void announceMatterTypesChanged();

    // ---- What the bus calls ----
    void openMatter(const QString &matterNumber, const QDBusMessage &message);
    void newMatter(const QString &typeID, const QDBusMessage &message);
    void generateDocument(const QString &matterNumber, const QDBusMessage &message);
    QList<MatterEntity> matters(const QStringList &matterNumbers);
    QList<MatterEntity> searchMatters(const QString &text);
    QList<MatterEntity> suggestedMatters();
    // The answer goes out once the template list is there (loaded once when it is empty).
    void matterTypes(const QStringList &identifiers, const QDBusMessage &message);
    void searchMatterTypes(const QString &text, const QDBusMessage &message);
    void suggestedMatterTypes(const QDBusMessage &message);

signals:
    void matterTypesChanged();

private:
    using TypeSelection = std::function<QList<MatterTypeEntity>(const QList<MatterTemplate> &)>;
    // False, with the error sent, while the session is locked.
    bool admit(const QDBusMessage &message, const char *action);
    void answerMatterTypes(const QDBusMessage &message, TypeSelection select);

    MatterEntityResolver &m_matters;
    TemplateManager &m_templates;
    const SessionLock &m_lock;
    Routes m_routes;
    std::optional<QDBusConnection> m_bus;
};

// The bus face of VelloxActionsService.
class VelloxActionsAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.brenquist.VelloxDevoz.Actions")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"net.brenquist.VelloxDevoz.Actions\">\n"
                "    <method name=\"OpenMatter\"><arg name=\"matterNumber\" type=\"s\" direction=\"in\"/></method>\n"
                "    <method name=\"NewMatter\"><arg name=\"typeId\" type=\"s\" direction=\"in\"/></method>\n"
                "    <method name=\"GenerateDocument\"><arg name=\"matterNumber\" type=\"s\" direction=\"in\"/>"
                "</method>\n"
                "    <method name=\"Matters\"><arg name=\"matterNumbers\" type=\"as\" direction=\"in\"/>"
                "<arg name=\"matters\" type=\"a(sss)\" direction=\"out\"/></method>\n"
                "    <method name=\"SearchMatters\"><arg name=\"text\" type=\"s\" direction=\"in\"/>"
                "<arg name=\"matters\" type=\"a(sss)\" direction=\"out\"/></method>\n"
                "    <method name=\"SuggestedMatters\"><arg name=\"matters\" type=\"a(sss)\" direction=\"out\"/>"
                "</method>\n"
                "    <method name=\"MatterTypes\"><arg name=\"typeIds\" type=\"as\" direction=\"in\"/>"
                "<arg name=\"matterTypes\" type=\"a(ss)\" direction=\"out\"/></method>\n"
                "    <method name=\"SearchMatterTypes\"><arg name=\"text\" type=\"s\" direction=\"in\"/>"
                "<arg name=\"matterTypes\" type=\"a(ss)\" direction=\"out\"/></method>\n"
                "    <method name=\"SuggestedMatterTypes\"><arg name=\"matterTypes\" type=\"a(ss)\" "
                "direction=\"out\"/></method>\n"
                "    <signal name=\"MatterTypesChanged\"/>\n"
                "  </interface>\n")

public:
    explicit VelloxActionsAdaptor(VelloxActionsService &service);

public slots:
    void OpenMatter(const QString &matterNumber, const QDBusMessage &message);
    void NewMatter(const QString &typeId, const QDBusMessage &message);
    void GenerateDocument(const QString &matterNumber, const QDBusMessage &message);
    QList<MatterEntity> Matters(const QStringList &matterNumbers);
    QList<MatterEntity> SearchMatters(const QString &text);
    QList<MatterEntity> SuggestedMatters();
    void MatterTypes(const QStringList &typeIds, const QDBusMessage &message);
    void SearchMatterTypes(const QString &text, const QDBusMessage &message);
    void SuggestedMatterTypes(const QDBusMessage &message);

signals:
    void MatterTypesChanged();

private:
    VelloxActionsService &m_service;
};
