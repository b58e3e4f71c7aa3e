#pragma once

#include "notion/NotionResult.h"
#include "notion/SharedNote.h"

#include <QString>

// Reading and writing a matter's shared note in Notion (the matter workspace).
class SharedNoteClient
{
public:
    virtual ~SharedNoteClient() = default;
    virtual NotionFuture<SharedNoteSnapshot> fetchSharedNote(const QString &matterId) = 0;
    // Finishes with the note of the page after the write.
    virtual NotionFuture<SharedNoteSnapshot> updateSharedNote(const QString &matterId, const QString &text) = 0;
};
