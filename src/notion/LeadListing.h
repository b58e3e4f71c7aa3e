#pragma once

#include "records/Lead.h"

#include <QList>

// Every lead of the Leads database as one query read them; `truncated` when the query stopped at
// its page cap and leads were left out.
struct LeadListing
{
    QList<Lead> leads;
    bool truncated = false;

    bool operator==(const LeadListing &) const = default;
};
