#pragma once

#include "foundation/errors/UserFacingError.h"

#include <QString>

// The failures of the matter folders, each with the text the user is told and a recovery suggestion.
class MatterManagerError final
{
public:
    enum class Kind {
        folderAlreadyExists,
        duplicateMatterNumber,
        folderCreationFailed,
        mattersRootNotConfigured,
        workbookTemplateNotFound,
        invalidMatterFolder,
    };

    static MatterManagerError folderAlreadyExists(const QString &folderName);
    static MatterManagerError duplicateMatterNumber(const QString &matterNumber);
    static MatterManagerError folderCreationFailed(const QString &detail);
    static MatterManagerError mattersRootNotConfigured();
    static MatterManagerError workbookTemplateNotFound();
    static MatterManagerError invalidMatterFolder();

    Kind kind() const { return m_kind; }
    // The folder name, matter number or detail text; empty for the cases without one.
    QString payload() const { return m_payload; }

    QString description() const;
    QString recoverySuggestion() const;
    // The description and the recovery suggestion, as the user is told them.
    UserFacingError userFacingError() const { return {description(), recoverySuggestion()}; }

    bool operator==(const MatterManagerError &other) const = default;

private:
    MatterManagerError(Kind kind, QString payload) : m_kind(kind), m_payload(std::move(payload)) { }

    Kind m_kind;
    QString m_payload;
};
