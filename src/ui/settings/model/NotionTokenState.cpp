/*
 * Holds one token in two copies, the field's text and the stored value, plus an edited flag that
 * decides whether a newly learned stored token may overwrite the text.
 */
#include "ui/settings/model/NotionTokenState.h"

NotionTokenState::NotionTokenState(QObject *parent) : ViewModel(parent) { }

NotionTokenState::~NotionTokenState() = default;

void NotionTokenState::edit(const QString &text)
{
    m_edited = true;
    assign(m_text, text, &NotionTokenState::changed);
}

void NotionTokenState::knowStored(const QString &token)
{
    assign(m_stored, token, &NotionTokenState::changed);
    // An untouched field follows the keychain; after edit() the typed text stays until markSaved()
    // or clear() resets the flag.
    if (!m_edited)
        assign(m_text, token, &NotionTokenState::changed);
}

void NotionTokenState::markSaved()
{
    m_edited = false;
    assign(m_stored, m_text, &NotionTokenState::changed);
}

void NotionTokenState::clear()
{
    m_edited = false;
    assign(m_text, QString(), &NotionTokenState::changed);
    assign(m_stored, QString(), &NotionTokenState::changed);
}

void NotionTokenState::setShowingSaved(bool showing)
{
    assign(m_showingSaved, showing, &NotionTokenState::changed);
}

void NotionTokenState::setStoreError(const std::optional<QString> &error)
{
    assign(m_error, error, &NotionTokenState::changed);
}
