#include "ui/screen/SheetHost.h"

#include "foundation/logging/Logger.h"
#include "ui/design/FocusOrder.h"
#include "ui/design/WindowFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

std::optional<QString> idOf(const std::optional<SheetRequest> &request)
{
    return request ? std::optional(request->id) : std::nullopt;
}

} // namespace

SheetHost::SheetHost(QWidget *window, QObject *parent) : QObject(parent)
{
    setWindow(window);
}

SheetHost::~SheetHost() = default;

void SheetHost::setWindow(QWidget *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
    presentWaitingSoon();
}

bool SheetHost::windowIsShown() const
{
    return m_window && m_window->isVisible();
}

void SheetHost::presentWaitingSoon()
{
    if (!m_waiting || !windowIsShown())
        return;
    // Queued: the window's own show reaches the window system first, so that the sheet is mapped
    // over a window that is there.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_waiting || !windowIsShown())
                return;
            const SheetRequest request = *std::exchange(m_waiting, std::nullopt);
            present(request);
        },
        Qt::QueuedConnection);
}

std::optional<QString> SheetHost::openSheetId() const
{
    return m_dialog ? idOf(m_sheet) : std::nullopt;
}

std::optional<QString> SheetHost::waitingSheetId() const
{
    return idOf(m_waiting);
}

bool SheetHost::present(const SheetRequest &request)
{
    if (request.startup && !windowIsShown()) {
        dismiss();
        m_waiting = request;
        return true;
    }
    if (!request.build) {
        if (m_reportedNames.insert(request.name).second) {
            Logger::shared().info(
                QStringLiteral("No sheet is built for %1; it is left to its own handling").arg(request.name));
        }
        return false;
    }
    QDialog *dialog = request.build(m_window);
    if (!dialog)
        return false;
    dismiss();
    if (m_window && dialog->parentWidget() != m_window)
        dialog->setParent(m_window, dialog->windowFlags());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (request.startup) {
        dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
        dialog->installEventFilter(this);
    }
    WindowFit::resizeWithinScreen(*dialog, dialog->size());
    watchOpener(dialog);
    m_dialog = dialog;
    m_sheet = request;
    connect(dialog, &QDialog::finished, this, [this, dialog] { finished(dialog); });
    dialog->open();
    // Over its window and taking the keyboard, whatever the window system did with the window meanwhile.
    dialog->raise();
    dialog->activateWindow();
    return true;
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && m_openers.contains(watched))
        closedOver(m_openers.take(watched));
    if (watched == m_window.data()) {
        if (event->type() == QEvent::Show)
            presentWaitingSoon();
        return QObject::eventFilter(watched, event);
    }
    // Besides the window, only the start-up sheets are watched.
    if (watched == m_dialog.data()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SheetHost::dismiss()
{
    m_waiting.reset();
    QDialog *dialog = m_dialog.data();
    m_dialog.clear();
    m_sheet.reset();
    if (!dialog)
        return;
    disconnect(dialog, nullptr, this, nullptr);
    // done() rather than reject(): a sheet's own reject() may act on its model, and the sheet is only
    // being taken away.
    dialog->done(QDialog::Rejected);
}

void SheetHost::open(QDialog *sheet)
{
    watchOpener(sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    sheet->raise();
    sheet->activateWindow();
}

void SheetHost::finished(QDialog *dialog)
{
    if (m_dialog != dialog)
        return;
    m_dialog.clear();
    if (const std::optional<SheetRequest> request = std::exchange(m_sheet, std::nullopt))
        emit sheetClosed(request->id);
}

void SheetHost::watchOpener(QDialog *sheet)
{
    QWidget *window = sheet->parentWidget() ? sheet->parentWidget()->window() : m_window.data();
    QWidget *control = window ? window->focusWidget() : nullptr;
    if (!control || control == window)
        return;
    m_openers.insert(
        sheet, {window, control, control->objectName(), QRect(control->mapTo(window, QPoint(0, 0)), control->size())});
    sheet->installEventFilter(this);
    // Once for a sheet opened again and again.
    connect(sheet, &QObject::destroyed, this, &SheetHost::sheetDestroyed, Qt::UniqueConnection);
}

void SheetHost::sheetDestroyed(QObject *sheet)
{
    if (m_openers.contains(sheet))
        closedOver(m_openers.take(sheet));
}

void SheetHost::closedOver(Opener opener)
{
    // What the window holds as its focus as the sheet closes: the opener, or what the sheet's answer
    // drew in its place.
    if (opener.window)
        opener.atClose = opener.window->focusWidget();
    // Once the window has the keyboard back, and the controls the answer drew are on screen (they
    // show from the event loop, after this).
    QMetaObject::invokeMethod(
        this,
        [this, opener] {
            QMetaObject::invokeMethod(
                this, [this, opener] { giveFocusBack(opener); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void SheetHost::giveFocusBack(const Opener &opener)
{
    QWidget *window = opener.window;
    if (!window || !window->isVisible())
        return;
    const auto takes = [window](const QWidget *control) {
        return control && control->window() == window && control->isVisible() && control->isEnabled()
            && control->focusPolicy() != Qt::NoFocus;
    };
    // The window gives the keyboard back itself to what it held as the sheet closed (the opener, or
    // what a redraw gave its focus), and a screen may have moved it on since.
    if (takes(opener.atClose))
        return;
    QWidget *control = takes(opener.control) ? opener.control.data() : nullptr;
    if (!control && !opener.name.isEmpty()) {
        const QList<QWidget *> named = window->findChildren<QWidget *>(opener.name);
        const auto found = std::find_if(named.cbegin(), named.cend(), takes);
        control = found != named.cend() ? *found : nullptr;
    }
    if (!control)
        control = FocusOrder::nearestStop(window, opener.place);
    // Its window's focus, the keyboard's once the window is active.
    if (control && QApplication::focusWidget() != control)
        control->setFocus(Qt::OtherFocusReason);
}
