#pragma once

#include "ControlSocketClient.h"
#include "RunningApplication.h"

#include <QFile>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// Whether the control with identifier `id` is on screen.
inline bool registered(ControlSocketClient &control, const QString &id)
{
    return control.read(id).value(QStringLiteral("ok")).toBool();
}

// The text of the file at `path`; empty when it cannot be read.
// The identifiers of the registered controls on screen that begin with `prefix`.
inline QStringList registeredStartingWith(ControlSocketClient &control, const QString &prefix)
{
    QStringList found;
    for (const QJsonValue &entry : control.ask({{QStringLiteral("command"), QStringLiteral("list")}})
                                       .value(QStringLiteral("entries"))
                                       .toArray()) {
        const QString id = entry.toObject().value(QStringLiteral("id")).toString();
        if (id.startsWith(prefix))
            found.append(id);
    }
    return found;
}

inline QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The JSON object in the file at `path`; empty when it cannot be read.
inline QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Asks the application `app` runs to open matter `number`, as a second launch with a vellox://open
// link does; whether that launch handed the link over and exited cleanly within 20 seconds.
inline bool openThroughLink(RunningApplication &app, const QString &number)
{
    QProcess second;
    second.setProcessEnvironment(app.environment());
    second.start(RunningApplication::executable(),
                 {QStringLiteral("--test-server"), QStringLiteral("vellox://open?matter=") + number});
    return second.waitForFinished(20000) && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

// Presses `key` once in `window`'s open menu or sheet (or the window): the object name of the control
// it was pressed on, or empty when it could not be pressed.
inline QString pressKey(ControlSocketClient &control, const QString &key, const QString &window = {})
{
    QJsonObject press{{QStringLiteral("command"), QStringLiteral("key")}, {QStringLiteral("key"), key}};
    if (!window.isEmpty())
        press.insert(QStringLiteral("window"), window);
    return control.ask(press).value(QStringLiteral("target")).toString();
}

// Presses Tab once in `window`'s open sheet (or the window): the answer names the control it was
// pressed on ("target").
inline QJsonObject pressTab(ControlSocketClient &control, const QString &window)
{
    QJsonObject tab{{QStringLiteral("command"), QStringLiteral("key")}, {QStringLiteral("key"), QStringLiteral("Tab")}};
    if (!window.isEmpty())
        tab.insert(QStringLiteral("window"), window);
    return control.ask(tab);
}

// Presses Tab in `window`'s open sheet (or the window) until the keyboard's focus is on the control
// `id`, as a user tabbing to it, at most `limit` times (a round of the largest screen, from wherever the
// focus starts): each key's answer names the control it was pressed on, so the Tab that leaves `id` is
// taken back with Shift+Tab. Whether it got there.
inline bool tabTo(ControlSocketClient &control, const QString &id, const QString &window = {}, int limit = 120)
{
    for (int press = 0; press < limit; ++press) {
        const QJsonObject answer = pressTab(control, window);
        if (!answer.value(QStringLiteral("ok")).toBool())
            return false;
        if (answer.value(QStringLiteral("target")).toString() == id)
            return control.key(QStringLiteral("Shift+Tab"), window);
    }
    return false;
}

// The controls Tab meets once round `window`'s open sheet (or the window) from the control that has
// the keyboard's focus, that one first, as each key's answer names them; stops after `limit` keys
// when it does not come round (a control that keeps Tab to itself).
inline QStringList tabRound(ControlSocketClient &control, const QString &window = {}, int limit = 120)
{
    QStringList met;
    for (int press = 0; press < limit; ++press) {
        const QJsonObject answer = pressTab(control, window);
        if (!answer.value(QStringLiteral("ok")).toBool())
            break;
        const QString target = answer.value(QStringLiteral("target")).toString();
        if (press > 0 && target == met.first())
            break;
        met.append(target);
    }
    return met;
}
