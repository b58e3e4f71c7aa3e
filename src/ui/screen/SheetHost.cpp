#include "ui/screen/SheetHost.h"

#include "foundation/logging/Logger.h"
#include "ui/design/WindowFit.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

#include <utility>

namespace {

QString kindName(AppRouter::Sheet::Kind kind)
{
    using Kind = AppRouter::Sheet::Kind;
    switch (kind) {
    case Kind::editMatterDetails:
        return QStringLiteral("editMatterDetails");
    case Kind::matterPicker:
        return QStringLiteral("matterPicker");
    case Kind::newDocument:
        return QStringLiteral("newDocument");
    case Kind::newMatter:
        return QStringLiteral("newMatter");
    case Kind::templateTest:
        return QStringLiteral("templateTest");
    case Kind::validationResults:
        return QStringLiteral("validationResults");
    case Kind::termsAcceptance:
        return QStringLiteral("termsAcceptance");
    case Kind::pythonSetup:
        return QStringLiteral("pythonSetup");
    case Kind::onboarding:
        return QStringLiteral("onboarding");
    }
    return QString::number(int(kind));
}

bool sameSheet(const std::optional<AppRouter::Sheet> &one, const std::optional<AppRouter::Sheet> &other)
{
    return one && other && one->id() == other->id();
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
            const AppRouter::Sheet sheet = *std::exchange(m_waiting, std::nullopt);
            present(sheet);
        },
        Qt::QueuedConnection);
}

void SheetHost::setFactory(AppRouter::Sheet::Kind kind, Factory factory)
{
    m_factories.insert_or_assign(kind, std::move(factory));
}

void SheetHost::follow(AppRouter &router)
{
    if (m_router)
        disconnect(m_router, nullptr, this, nullptr);
    m_router = &router;
    connect(&router, &AppRouter::presentedSheetChanged, this, &SheetHost::followRouter);
    followRouter();
}

void SheetHost::followRouter()
{
    const std::optional<AppRouter::Sheet> presented = m_router->presentedSheet();
    if ((m_dialog && sameSheet(presented, m_sheet)) || sameSheet(presented, m_waiting))
        return;
    dismiss();
    if (presented)
        present(*presented);
}

bool SheetHost::present(const AppRouter::Sheet &sheet)
{
    if (sheet.isStartupSheet() && !windowIsShown()) {
        dismiss();
        m_waiting = sheet;
        return true;
    }
    const auto factory = m_factories.find(sheet.kind());
    if (factory == m_factories.end() || !factory->second) {
        if (m_reportedKinds.insert(sheet.kind()).second) {
            Logger::shared().info(
                QStringLiteral("No sheet is built for %1; it is left to its own handling").arg(kindName(sheet.kind())));
        }
        return false;
    }
    QDialog *dialog = factory->second(sheet, m_window);
    if (!dialog)
        return false;
    dismiss();
    if (m_window && dialog->parentWidget() != m_window)
        dialog->setParent(m_window, dialog->windowFlags());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (sheet.isStartupSheet()) {
        dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
        dialog->installEventFilter(this);
    }
    WindowFit::resizeWithinScreen(*dialog, dialog->size());
    m_dialog = dialog;
    m_sheet = sheet;
    connect(dialog, &QDialog::finished, this, [this, dialog] { finished(dialog); });
    dialog->open();
    // Over its window and taking the keyboard, whatever the window system did with the window meanwhile.
    dialog->raise();
    dialog->activateWindow();
    return true;
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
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
    const std::optional<AppRouter::Sheet> sheet = std::exchange(m_sheet, std::nullopt);
    if (m_router && sameSheet(m_router->presentedSheet(), sheet))
        m_router->setPresentedSheet(std::nullopt);
}
