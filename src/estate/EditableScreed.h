#pragma once

#include "estate/InvoiceScreedLibrary.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

// One itemised fee default being edited.
struct EditableFeeLine
{
    QUuid id = QUuid::createUuid();
    QString text;

    bool operator==(const EditableFeeLine &) const = default;
};

// One default disbursement being edited.
struct EditableDisbursement
{
    QUuid id = QUuid::createUuid();
    QString description;
    bool gst = false;

    bool operator==(const EditableDisbursement &) const = default;
};

// One matter-type entry of the invoice wording being edited.
struct EditableScreed
{
    QUuid id = QUuid::createUuid();
    QString name;
    QStringList matchKeywords;
    QString narrativeFee;
    QList<EditableFeeLine> itemisedFeeDefaults;
    QList<EditableDisbursement> disbursements;

    // New identifiers; match words without repeats (ignoring case, the first kept as written).
    static EditableScreed fromScreed(const MatterTypeScreed &screed);

    // The name when not blank, else the first match word capitalised, else "Untitled".
    QString displayName() const;
    // The entry in the file's format; disbursements without a description are left out.
    QJsonObject jsonObject() const;

    // One problem per entry that cannot be saved, by entry id.
    static QHash<QUuid, QString> validationIssues(const QList<EditableScreed> &screeds);
    // One warning per entry that can never be chosen because entries above it match first.
    static QHash<QUuid, QString> shadowingWarnings(const QList<EditableScreed> &screeds);

    bool operator==(const EditableScreed &) const = default;
};
