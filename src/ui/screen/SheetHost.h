#pragma once

#include "appmodel/AppRouter.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>

// Shows a window's sheets: each kind of the router's sheets has a factory that builds its dialog,
// which the host makes window-modal over the window and opens with open(). Following a router, it
// opens the sheet the router presents, closes the open one when the router's sheet changes or is
// dismissed, and dismisses the router's sheet when the user closes it (unless the router has moved
// on). A window without a router presents sheets itself. A kind without a factory is logged once
// and left to whoever handles it otherwise. Every sheet opens raised and active over its window. A
// start-up sheet (terms, Python setup, onboarding) waits until the host has a window on screen (the
// start presents it before the main window exists), so that the window system keeps it over that
// window; it closes only through its own screen: Escape and the window's close button do nothing to
// it. The sheets a screen opens from its own widgets (a picker, an editor, a confirmation of its
// own) open through open(). Main thread.
class SheetHost final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetHost)

public:
    // Builds the dialog of the sheet, with `window` (possibly null) as its parent; null when it
    // cannot be built. The host owns what it returns.
    using Factory = std::function<QDialog *(const AppRouter::Sheet &sheet, QWidget *window)>;

    explicit SheetHost(QWidget *window = nullptr, QObject *parent = nullptr);
    ~SheetHost() override;

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window);

    void setFactory(AppRouter::Sheet::Kind kind, Factory factory);
    bool hasFactory(AppRouter::Sheet::Kind kind) const { return m_factories.contains(kind); }

    // From now on shows the router's presented sheet, starting with the one presented now.
    void follow(AppRouter &router);

    // Opens the sheet in place of the open one; false when its kind has no factory or the factory
    // built nothing. A start-up sheet presented before the window is on screen waits for it (true).
    bool present(const AppRouter::Sheet &sheet);
    // Closes the open sheet (or forgets the waiting one), leaving the router as it is.
    void dismiss();

    // Opens a sheet a screen made and keeps (its parent and its lifetime stay the screen's), over
    // what it was made on, which may be one of the router's sheets or another such sheet:
    // window-modal, raised and active. The screen closes it; the router's sheet is left as it is.
    void open(QDialog *sheet);

    QDialog *openDialog() const { return m_dialog; }
    std::optional<AppRouter::Sheet> openSheet() const { return m_sheet; }
    // The start-up sheet waiting for the window to come on screen.
    std::optional<AppRouter::Sheet> waitingSheet() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followRouter();
    void finished(QDialog *dialog);
    bool windowIsShown() const;
    // Presents the waiting sheet once the window is on screen, after the window system has had the
    // window's own show.
    void presentWaitingSoon();

    QPointer<QWidget> m_window;
    QPointer<AppRouter> m_router;
    std::map<AppRouter::Sheet::Kind, Factory> m_factories;
    std::set<AppRouter::Sheet::Kind> m_reportedKinds;
    QPointer<QDialog> m_dialog;
    std::optional<AppRouter::Sheet> m_sheet;
    std::optional<AppRouter::Sheet> m_waiting;
};
