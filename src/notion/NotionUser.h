#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A user of the Notion workspace: a person or a bot (an integration).
struct NotionUser
{
    enum class UserType {
        person,
        bot
    };

    QString id;
    std::optional<QString> name;
    std::optional<QUrl> avatarURL;
    UserType type = UserType::person;
    std::optional<QString> personEmail;

    bool operator==(const NotionUser &) const = default;
};
