#pragma once

#include "foundation/viewmodel/ViewModel.h"

#include <QString>

#include <optional>

// The Notion token as the settings window keeps it while the user moves between sections: the
// field's text, the token known to be stored, whether "Saved" shows, and why the last store failed.
// A text the user typed is never replaced by the stored token: the stored one fills the field only
// while the field is untouched. The text is a secret: it is shown only as a password field and
// never logged. Main thread.
class NotionTokenState final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionTokenState)

public:
    explicit NotionTokenState(QObject *parent = nullptr);
    ~NotionTokenState() override;

    const QString &text() const { return m_text; }
    // What the keychain is known to hold; empty when nothing is known.
    const QString &storedToken() const { return m_stored; }
    bool showingSaved() const { return m_showingSaved; }
    const std::optional<QString> &storeError() const { return m_error; }
    // The user typed since the field was last filled from the keychain, saved or cleared.
    bool isEdited() const { return m_edited; }
    // A typed token that is not the stored one.
    bool isUnsaved() const { return !m_text.isEmpty() && m_text != m_stored; }

    // The user's edit.
    void edit(const QString &text);
    // The keychain holds `token`: it fills the field unless the user is editing it.
    void knowStored(const QString &token);
    // The field's text was stored.
    void markSaved();
    // The token was removed.
    void clear();
    void setShowingSaved(bool showing);
    void setStoreError(const std::optional<QString> &error);

signals:
    void changed();

private:
    QString m_text;
    QString m_stored;
    bool m_showingSaved = false;
    std::optional<QString> m_error;
    bool m_edited = false;
};
