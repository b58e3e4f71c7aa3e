#pragma once

#include "records/ConversionJournal.h"
#include "records/LeadSeed.h"

#include <QString>

// What the conversion hands to the new-matter wizard when an attempt starts.
struct ConversionStartContext
{
    LeadSeed seed;
    ConversionJournal journal; // as just written, in matterCreationAttempted
    QString folder;            // the lead's folder
};
