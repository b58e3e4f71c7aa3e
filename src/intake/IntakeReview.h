#pragma once

#include "intake/DocumentKind.h"
#include "intake/IntakeField.h"
#include "intake/IntakeInstitutionProposal.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <utility>

// One document awaiting the user's review: a proposal with the dropped file it came from.
struct IntakeReview
{
    QUuid id; // new for every review, also when the document is read again as another kind
    QUrl sourceURL;
    DocumentKind kind = DocumentKind::other;
    QList<IntakeField> fields;
    QString filename;
    QString folderName;
    std::optional<IntakeInstitutionProposal> institution;
    // This document's place in its batch (counted from 1) and the batch's size; only for batches of
    // two or more.
    std::optional<std::pair<int, int>> queuePosition;

    bool operator==(const IntakeReview &) const = default;
};
