#pragma once

#include <QString>

#include <memory>

// Who and where this process is: the current user's short login name, the machine's display name
// and the process identifier. Injectable so that tests can play another user, host or process.
class ProcessIdentity
{
public:
    virtual ~ProcessIdentity() = default;

    // The short login name of the current user.
    virtual QString userName() const = 0;
    // The machine's user-visible name; empty when the system reports none.
    virtual QString hostName() const = 0;
    virtual qint32 processID() const = 0;
    // The machine's stable identifier (/etc/machine-id); empty when unknown. Machines left with the
    // same default name still tell themselves apart by it.
    virtual QString machineID() const { return {}; }

    // The identity of this process as the system reports it.
    static std::shared_ptr<const ProcessIdentity> system();

    // Signal-0 liveness probe: true when the process exists (including when it belongs to another
    // user and the probe answers EPERM); false otherwise.
    static bool isProcessAlive(qint32 pid);
};

// The real identity: getpwuid(getuid()), QSysInfo::machineHostName() and getpid().
class SystemProcessIdentity final : public ProcessIdentity
{
public:
    QString userName() const override;
    QString hostName() const override;
    qint32 processID() const override;
    QString machineID() const override;
};

// A fixed identity, for tests and for tools acting on another user's behalf.
class FixedProcessIdentity final : public ProcessIdentity
{
public:
    FixedProcessIdentity(QString userName, QString hostName, qint32 processID, QString machineID = {})
        : m_userName(std::move(userName)), m_hostName(std::move(hostName)), m_processID(processID),
          m_machineID(std::move(machineID))
    { }
    QString userName() const override { return m_userName; }
    QString hostName() const override { return m_hostName; }
    qint32 processID() const override { return m_processID; }
    QString machineID() const override { return m_machineID; }

private:
    QString m_userName;
    QString m_hostName;
    qint32 m_processID;
    QString m_machineID;
};
