/*
 * A value that says which state the setup is in and carries the data belonging to that state. The
 * static functions build a state with its own fields filled and the rest left empty, so no data
 * lingers from an earlier state. Equality lets the service drop a status that changes nothing, and
 * the meta-type declaration lets the value travel as a Qt property.
 */
#pragma once

#include "notion/NotionDatabaseRef.h"

#include <QList>
#include <QMetaType>
#include <QString>

// What the Leads database setup last found or did.
struct LeadsSetupStatus
{
    enum class Kind {
        idle,
        detecting,
        searching,
        foundOne,
        foundMultiple,
        willCreate,
        creating,
        configured,
        staleConfigured,
        failed
    };

    Kind kind = Kind::idle;
    QList<NotionDatabaseRef> databases; // foundOne: one; foundMultiple: all, in search order
    QString parentPageId;               // willCreate
    QString parentLabel;                // willCreate
    QString databaseId;                 // configured, staleConfigured
    QString message;                    // staleConfigured: why; failed: what

    static LeadsSetupStatus idle() { return {}; }
    static LeadsSetupStatus of(Kind kind) { return LeadsSetupStatus{kind, {}, {}, {}, {}, {}}; }
    static LeadsSetupStatus found(const QList<NotionDatabaseRef> &databases)
    {
        // Every size but one gives foundMultiple, an empty list included, so callers deal with an
        // empty result before they come here.
        return LeadsSetupStatus{
            databases.size() == 1 ? Kind::foundOne : Kind::foundMultiple, databases, {}, {}, {}, {}};
    }
    static LeadsSetupStatus willCreate(const QString &parentPageId, const QString &parentLabel)
    {
        return LeadsSetupStatus{Kind::willCreate, {}, parentPageId, parentLabel, {}, {}};
    }
    static LeadsSetupStatus configured(const QString &databaseId)
    {
        return LeadsSetupStatus{Kind::configured, {}, {}, {}, databaseId, {}};
    }
    static LeadsSetupStatus staleConfigured(const QString &databaseId, const QString &error)
    {
        return LeadsSetupStatus{Kind::staleConfigured, {}, {}, {}, databaseId, error};
    }
    static LeadsSetupStatus failed(const QString &message)
    {
        return LeadsSetupStatus{Kind::failed, {}, {}, {}, {}, message};
    }

    // Compares all fields, and the list in order: the same two databases the other way round make
    // a different status.
    bool operator==(const LeadsSetupStatus &) const = default;
};

Q_DECLARE_METATYPE(LeadsSetupStatus)
