#pragma once

#include <QString>

// What the matter window's save indicator shows. Equal when the kinds are equal and, for failed,
// the messages too.
struct AutoSaveStatus
{
    enum class Kind {
        idle,
        pendingChanges,
        saving,
        saved,
        failed,
    };

    Kind kind = Kind::idle;
    QString message; // failed only

    static AutoSaveStatus idle() { return {}; }
    static AutoSaveStatus pendingChanges() { return {Kind::pendingChanges, {}}; }
    static AutoSaveStatus saving() { return {Kind::saving, {}}; }
    static AutoSaveStatus saved() { return {Kind::saved, {}}; }
    static AutoSaveStatus failed(const QString &message) { return {Kind::failed, message}; }

    bool operator==(const AutoSaveStatus &) const = default;
};
