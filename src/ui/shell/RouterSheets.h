#pragma once

#include "appmodel/AppRouter.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QDialog;
class QWidget;
class SheetHost;

// The router's sheets on a window's sheet host: each kind of the router's sheets has a factory that
// builds its dialog. Following a router, it has the host open the sheet the router presents, close
// the open one when the router's sheet changes or is dismissed, and dismisses the router's sheet when
// the user closes it (unless the router has moved on). Without a router it presents sheets itself. A
// kind without a factory is left to the host, which logs it once. Main thread.
class RouterSheets final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RouterSheets)

public:
    // Builds the dialog of the sheet, with `window` (possibly null) as its parent; null when it
    // cannot be built. The host owns what it returns.
    using Factory = std::function<QDialog *(const AppRouter::Sheet &sheet, QWidget *window)>;

    // `host` outlives this.
    explicit RouterSheets(SheetHost &host, QObject *parent = nullptr);
    ~RouterSheets() override;

    SheetHost &host() const { return m_host; }

    void setFactory(AppRouter::Sheet::Kind kind, Factory factory);
    bool hasFactory(AppRouter::Sheet::Kind kind) const { return m_factories.contains(kind); }

    // From now on shows the router's presented sheet, starting with the one presented now.
    void follow(AppRouter &router);

    // Opens the sheet in place of the open one; false when its kind has no factory or the factory
    // built nothing. A start-up sheet presented before the window is on screen waits for it (true).
    bool present(const AppRouter::Sheet &sheet);
    // Closes the open sheet (or forgets the waiting one), leaving the router as it is.
    void dismiss();

    QDialog *openDialog() const;
    std::optional<AppRouter::Sheet> openSheet() const;
    // The start-up sheet waiting for the window to come on screen.
    std::optional<AppRouter::Sheet> waitingSheet() const;

private:
    void followRouter();
    void closed(const QString &id);
    // The last sheet given to the host, while the host has it open or waiting under `id`.
    std::optional<AppRouter::Sheet> shownAs(const std::optional<QString> &id) const;

    SheetHost &m_host;
    QPointer<AppRouter> m_router;
    std::map<AppRouter::Sheet::Kind, Factory> m_factories;
    // The last sheet given to the host and the id it was given under (a new one for every sheet).
    std::optional<AppRouter::Sheet> m_shown;
    QString m_shownId;
    quint64 m_presentations = 0;
};
