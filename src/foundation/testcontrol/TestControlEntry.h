#pragma once

#include "foundation/testcontrol/TestControlKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

// What a control shows, as the control socket's `read` reports it.
struct TestControlReading
{
    std::optional<QString> text;   // a field's text, a button's or menu's title
    std::optional<bool> checked;   // only for controls that can be checked
    std::optional<bool> isVisible; // on screen (a menu: open)
};

// What an on-screen control offers a test beyond being performed. Every member may be empty.
struct TestControlAccess
{
    std::function<TestControlReading()> read;
    // Enters the text as a user typing it would, key by key ("\n" is Return).
    std::function<void(const QString &text)> type;
    // Writes a picture of the control as a PNG at the path; an error text when it cannot.
    std::function<std::optional<QString>(const QString &path)> grab;
    // Takes the file URLs as dropped on the control.
    std::function<void(const QList<QUrl> &files)> drop;
};

// One control on screen, as the test control registry holds it.
struct TestControlEntry
{
    QString id; // the control's dotted identifier, e.g. "dashboard.new_matter"
    TestControlKind kind = TestControlKind::button;
    QUuid ownerToken;             // the on-screen instance that wrote the entry
    bool isEnabled = true;        // the control's enabled state when last written
    QDateTime lastUpdatedAt;      // when the entry was last written
    std::function<void()> invoke; // performs the control (main thread)
    TestControlAccess access;     // reads, types into and pictures the control (main thread)
};
