#pragma once

#include "templates/MutationSource.h"

#include <QString>
#include <QUndoCommand>

#include <functional>

class AddressAutocompletion;
class QUndoStack;
class TestControlRegistry;

// What a form does with an edit, given by its host: the matter window writes into its workspace
// model, the standalone form into a store of its own.
struct FormEditing
{
    // Every edit of a field goes through here.
    std::function<void(const QString &key, const QString &value, MutationSource source)> commit;
    // Whether the user set `key` by hand.
    std::function<bool(const QString &key)> queryUserEdited;
    // Puts back a value an undo restores, with the key's earlier user-edited mark.
    std::function<void(const QString &key, const QString &value, bool wasUserEdited)> undoRestore;
    // Where edits register their undo; none: edits commit without undo.
    QUndoStack *undoStack = nullptr;
    // In test mode: the registry the editable fields enter under `controlPrefix` and their key.
    TestControlRegistry *controls = nullptr;
    QString controlPrefix;
    // Suggestions for address fields; none: they take plain text.
    const AddressAutocompletion *addressCompletion = nullptr;
};

// The undo of one form edit, named "Edit <label>". A view's undo stack holds nothing else, so
// dropping every form edit (when the matter reloads) is clearing the stack. The first redo is the
// edit already committed; a later one commits the value again.
class FormEditCommand final : public QUndoCommand
{
public:
    static constexpr int kCommandId = 0x464f524d;

    FormEditCommand(const FormEditing &editing, const QString &key, const QString &label, QString before, QString after,
                    bool wasUserEdited);

    int id() const override { return kCommandId; }
    const QString &key() const { return m_key; }
    void undo() override;
    void redo() override;

private:
    const FormEditing m_editing;
    const QString m_key;
    const QString m_before;
    const QString m_after;
    const bool m_wasUserEdited;
    bool m_committed = true;
};

// Commits the edit of `key` (a field labelled `label`) from `before` to `after`: nothing when they
// are equal; else the undo is registered first, when the host keeps a stack, and the value committed
// as the user's input.
void commitFieldEdit(const FormEditing &editing, const QString &key, const QString &label, const QString &before,
                     const QString &after);
