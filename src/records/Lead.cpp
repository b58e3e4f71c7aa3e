#include "records/Lead.h"

#include "records/RecordHashing.h"

size_t qHash(const Lead &lead, size_t seed)
{
    seed = qHashMulti(seed, lead.id, lead.notionPageId, lead.name, rawValue(lead.stage), rawValue(lead.source),
                      rawValue(lead.firstContactChannel), lead.practitionerWithCarriage);
    seed = hashOptional(seed, lead.nextActionBy);
    seed = hashOptional(seed, lead.contactClientId);
    seed = qHashMulti(seed, lead.rawCallerName, lead.rawCallerPhone, lead.rawCallerEmail);
    seed = hashOptional(seed, lead.likelyMatterType);
    seed = qHashMulti(seed, lead.notes, lead.standingNotes, lead.standingNotesAvailable);
    seed = qHash(lead.declineReason.has_value(), seed);
    if (lead.declineReason)
        seed = qHash(rawValue(*lead.declineReason), seed);
    seed = hashOptional(seed, lead.linkedMatterId);
    return qHashMulti(seed, rawValue(lead.conversionState), lead.createdAt, lead.lastEdited, lead.watcherUserIds);
}
