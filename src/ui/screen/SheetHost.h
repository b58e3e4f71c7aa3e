#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>

// Builds a sheet's dialog with `window` (possibly null) as its parent; null when it cannot be built.
// The host owns what it returns.
using SheetFactory = std::function<QDialog *(QWidget *window)>;

// A sheet for a host to present: two requests with the same id are the same sheet. A start-up sheet
// waits for the window to come on screen and closes only through its own screen.
struct SheetRequest
{
    QString id;
    // How the log names the sheet when nothing builds it.
    QString name;
    bool startup = false;
    // Empty: nothing is built for the sheet.
    SheetFactory build;
};

// Shows a window's sheets: present() builds a requested sheet's dialog, which the host makes
// window-modal over the window and opens in place of the open one, and sheetClosed() tells when the
// user (or the sheet itself) closes it. A request without a factory is logged once per name and left
// to whoever handles it otherwise. Every sheet opens raised and active over its window. A start-up
// sheet waits until the host has a window on screen (the start presents it before the main window
// exists), so that the window system keeps it over that window; it closes only through its own
// screen: Escape and the window's close button do nothing to it. The sheets a screen opens from its
// own widgets (a picker, an editor, a confirmation of its own) open through open(). Main thread.
class SheetHost final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetHost)

public:
    explicit SheetHost(QWidget *window = nullptr, QObject *parent = nullptr);
    ~SheetHost() override;

    QWidget *window() const { return m_window; }
    void setWindow(QWidget *window);

    // Opens the sheet in place of the open one; false when it has no factory or the factory built
    // nothing. A start-up sheet presented before the window is on screen waits for it (true).
    bool present(const SheetRequest &request);
    // Closes the open sheet (or forgets the waiting one) without sheetClosed().
    void dismiss();

    // Opens a sheet a screen made and keeps (its parent and its lifetime stay the screen's), over
    // what it was made on, which may be a presented sheet or another such sheet:
    // window-modal, raised and active. The screen closes it; the presented sheet is left as it is.
    void open(QDialog *sheet);

    QDialog *openDialog() const { return m_dialog; }
    // The id of the presented sheet that is open.
    std::optional<QString> openSheetId() const;
    // The id of the start-up sheet waiting for the window to come on screen.
    std::optional<QString> waitingSheetId() const;

signals:
    // The presented sheet `id` closed by itself or by its user; not after dismiss() or a present()
    // that takes its place.
    void sheetClosed(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finished(QDialog *dialog);
    bool windowIsShown() const;
    // Presents the waiting sheet once the window is on screen, after the window system has had the
    // window's own show.
    void presentWaitingSoon();

    QPointer<QWidget> m_window;
    std::set<QString> m_reportedNames;
    QPointer<QDialog> m_dialog;
    std::optional<SheetRequest> m_sheet;
    std::optional<SheetRequest> m_waiting;
};
