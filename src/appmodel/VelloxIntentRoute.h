#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// One request from outside the application's windows: open a matter, start a new matter, or
// generate documents for a matter.
class VelloxIntentRoute final
{
public:
    enum class Kind {
        openMatter,
        newMatter,
        newDocument
    };

    static VelloxIntentRoute openMatter(const QString &number);
    static VelloxIntentRoute newMatter(const std::optional<QString> &typeID);
    static VelloxIntentRoute newDocument(const QString &matterNumber);

    Kind kind() const { return m_kind; }
    // openMatter and newDocument: the matter number.
    QString matterNumber() const { return m_text.value_or(QString()); }
    // newMatter: the matter type to preselect, when one was named.
    std::optional<QString> typeID() const { return m_kind == Kind::newMatter ? m_text : std::nullopt; }

    bool operator==(const VelloxIntentRoute &other) const = default;

private:
    VelloxIntentRoute(Kind kind, std::optional<QString> text) : m_kind(kind), m_text(std::move(text)) { }

    Kind m_kind;
    std::optional<QString> m_text;
};

// A request held by the inbox, with an id made fresh for every request.
struct PendingIntentRoute
{
    QUuid id;
    VelloxIntentRoute route;

    bool operator==(const PendingIntentRoute &other) const = default;
};
