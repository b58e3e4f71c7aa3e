#pragma once

#include "foundation/numbers/Decimal.h"
#include "foundation/viewmodel/ViewModel.h"
#include "records/MatterDestination.h"
#include "records/MatterInstitution.h"
#include "records/templates/FieldValueText.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

class EstateMatter;
class InstitutionCatalogService;
class MatterFeedbackModel;

// The estate and settlement side of an open matter: its institutions with their notices, answers
// and funds, the grant of probate, the settlement's destinations of funds, and the figures both
// write into the form (the estate totals and beneficiaries' entitlements, a settlement
// computation's figures). The lists are the matter's: its model loads, compares and saves them.
// Every change is refused without a word on a read-only matter, except the catalog refresh, which
// says so. List edits leave the dirty flag to the matter's comparison with the saved lists. Main
// thread only; properties notify only on a real change.
class MatterEstateModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterEstateModel)
    Q_PROPERTY(QList<MatterInstitution> institutions READ institutions NOTIFY institutionsChanged)
    Q_PROPERTY(QList<MatterDestination> destinations READ destinations NOTIFY destinationsChanged)

public:
    struct Services
    {
        InstitutionCatalogService &institutionCatalog;
    };

    // `matter` is the matter's model and `feedback` its banner; both outlive this one.
    MatterEstateModel(EstateMatter &matter, MatterFeedbackModel &feedback, const Services &services,
                      QObject *parent = nullptr);
    ~MatterEstateModel() override;

    const QList<MatterInstitution> &institutions() const { return m_institutions; }
    const QList<MatterDestination> &destinations() const { return m_destinations; }

    // The lists as the matter's record gives them, when the matter loads or takes in a file saved
    // elsewhere: no read-only check and no dirty test.
    void setInstitutions(const QList<MatterInstitution> &institutions);
    void setDestinations(const QList<MatterDestination> &destinations);

    // ---- Institutions ----

    void addInstitution(const MatterInstitution &institution);
    // Removes every institution with that id.
    void removeInstitution(const QUuid &id);
    // Replaces the first institution with the same id (nothing without one), then brings the
    // estate figures in the form up to date.
    void updateInstitution(const MatterInstitution &institution);
    // Refreshes the institution's contact details from its catalog entry and says how it went.
    void updateInstitutionFromCatalog(const MatterInstitution &institution);
    // Whether the institution's catalog entry is in the catalog (so that it can be refreshed).
    bool institutionHasCatalogEntry(const MatterInstitution &institution) const;
    QList<MatterInstitution> institutionsReadyForGrant() const;
    void markNoticeSent(const MatterInstitution &institution, const QDateTime &date);
    // Marks the notice sent for every institution still to be notified and says how many.
    void markNoticesSentForAll(const QDateTime &date);
    void markFundsReceived(const MatterInstitution &institution, const QDateTime &date);

    // ---- The grant and the distribution ----

    // Stores the grant date and writes its Sydney calendar day into "estate.probate_date".
    void setEstateGrantDate(const QDateTime &date);
    void clearEstateGrantDate();
    // The template's "estate_distribution" feature when it lists features; otherwise whether the
    // matter type contains "Estate" (any case).
    bool hasEstateDistribution() const;
    // Writes the estate totals and beneficiaries' entitlements into the form (keys the user typed
    // over stay) and empties those the distribution no longer gives.
    void syncEstateEntitlements();

    // ---- Settlement ----

    void addDestination(const MatterDestination &destination);
    void removeDestination(const QUuid &id);
    void updateDestination(const MatterDestination &destination);
    // The sum of the destinations' amounts; an amount that does not read as a number adds nothing.
    Decimal destinationsTotal() const;
    // Writes the figures of a settlement computation into the form (see SettlementWriteBack).
    void applySettlementComputation(const FieldValues &computed);

signals:
    void institutionsChanged();
    void destinationsChanged();

private:
    EstateMatter &m_matter;
    MatterFeedbackModel &m_feedback;
    Services m_services;
    QList<MatterInstitution> m_institutions;
    QList<MatterDestination> m_destinations;
};
