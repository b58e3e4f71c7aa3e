#include "ui/workspace/forms/FormEditing.h"

#include "foundation/logging/Perf.h"

#include <QUndoStack>

#include <utility>

FormEditCommand::FormEditCommand(const FormEditing &editing, const QString &key, const QString &label, QString before,
                                 QString after, bool wasUserEdited)
    : QUndoCommand(QStringLiteral("Edit ") + label), m_editing(editing), m_key(key), m_before(std::move(before)),
      m_after(std::move(after)), m_wasUserEdited(wasUserEdited)
{ }

void FormEditCommand::undo()
{
    m_committed = false;
    if (m_editing.undoRestore)
        m_editing.undoRestore(m_key, m_before, m_wasUserEdited);
}

void FormEditCommand::redo()
{
    if (std::exchange(m_committed, true))
        return;
    if (m_editing.commit)
        m_editing.commit(m_key, m_after, MutationSource::userInput);
}

void commitFieldEdit(const FormEditing &editing, const QString &key, const QString &label, const QString &before,
                     const QString &after)
{
    if (before == after)
        return;
    Perf::beginUntilMainQueueTurn("form.keypress_to_idle");
    const bool wasUserEdited = editing.queryUserEdited && editing.queryUserEdited(key);
    if (editing.undoStack)
        editing.undoStack->push(new FormEditCommand(editing, key, label, before, after, wasUserEdited));
    if (editing.commit)
        editing.commit(key, after, MutationSource::userInput);
}
