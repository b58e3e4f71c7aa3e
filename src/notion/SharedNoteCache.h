#pragma once

#include "notion/SharedNote.h"

#include <QHash>
#include <QString>

#include <optional>

// The last version of each matter page's shared note that an open matter took from Notion, so
// that a matter opened again shows its note before Notion answers. One for the process, made by
// the composition root; entries are never removed. Main thread.
class SharedNoteCache final
{
public:
    SharedNoteCache() = default;
    SharedNoteCache(const SharedNoteCache &) = delete;
    SharedNoteCache &operator=(const SharedNoteCache &) = delete;

    std::optional<SharedNoteSnapshot> note(const QString &pageId) const
    {
        const auto found = m_notes.constFind(pageId);
        return found == m_notes.cend() ? std::nullopt : std::optional(found.value());
    }
    void store(const QString &pageId, const SharedNoteSnapshot &note) { m_notes.insert(pageId, note); }

private:
    QHash<QString, SharedNoteSnapshot> m_notes;
};
