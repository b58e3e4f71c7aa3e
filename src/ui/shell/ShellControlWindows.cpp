#include "ui/shell/ShellControlWindows.h"

#include "platform/DialogService.h"
#include "ui/design/ColorSchemePreference.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LayoutFacts.h"
#include "ui/design/WidgetPicture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMetaObject>
#include <QWidget>

namespace {

// The text a key types, as a keyboard sends it with the key.
QString typedText(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        break;
    }
    const Qt::KeyboardModifiers others = modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier);
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde && others == Qt::KeyboardModifiers()) {
        const QChar character{char16_t(key)};
        return QString(modifiers & Qt::ShiftModifier ? character.toUpper() : character.toLower());
    }
    return {};
}

// Whether `widget` is `window` or lies in a window parented (at any depth) to it.
bool belongsTo(const QWidget *widget, const QWidget *window)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == window)
            return true;
    }
    return false;
}

} // namespace

ShellControlWindows::ShellControlWindows(Hooks hooks, ColorSchemePreference &colorScheme)
    : m_hooks(std::move(hooks)), m_colorScheme(colorScheme)
{ }

std::optional<QString> ShellControlWindows::openWindow(const QString &window)
{
    if (!m_hooks.open(window))
        return QStringLiteral("No window ") + window;
    return std::nullopt;
}

std::optional<QString> ShellControlWindows::closeWindow(const QString &window)
{
    QWidget *found = m_hooks.find(window);
    if (!found || !found->isVisible())
        return QStringLiteral("No open window ") + window;
    QMetaObject::invokeMethod(found, &QWidget::close, Qt::QueuedConnection);
    return std::nullopt;
}

std::optional<QString> ShellControlWindows::answerFilePanel(const QString &window, const QStringList &paths)
{
    DialogService *dialogs = m_hooks.dialogs ? m_hooks.dialogs(window) : nullptr;
    if (!dialogs)
        return QStringLiteral("No open window ") + window;
    dialogs->setNextFileAnswer(paths);
    return std::nullopt;
}

tl::expected<QString, QString> ShellControlWindows::pressKey(const QString &window, const QString &keys)
{
    QWidget *found = m_hooks.find(window.isEmpty() ? QStringLiteral("main") : window);
    if (!found || !found->isVisible())
        return tl::make_unexpected(QStringLiteral("No open window ") + window);
    const QKeySequence sequence(keys, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return tl::make_unexpected(QStringLiteral("Not one key: ") + keys);
    const Qt::Key key = sequence[0].key();
    const Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
    // The open sheet (the topmost one) takes the keyboard from its window.
    QWidget *top = found;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible() && belongsTo(modal, found))
        top = modal;
    QWidget *target = top->focusWidget() ? top->focusWidget() : top;
    const QString text = typedText(key, modifiers);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
    return target->objectName();
}

std::optional<QString> ShellControlWindows::grabWindow(const QString &window, const QString &path)
{
    QWidget *found = m_hooks.find(window);
    if (!found || !found->isVisible())
        return QStringLiteral("No open window ") + window;
    return WidgetPicture::save(WidgetPicture::ofWindow(*found), path);
}

namespace {

// Lets `window` take `size` and lay itself out again, as far as that happens without waiting.
void resizeNow(QWidget &window, const QSize &size)
{
    window.resize(size);
    for (int round = 0; round < 4; ++round) {
        if (window.layout())
            window.layout()->activate();
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace

std::optional<QString> ShellControlWindows::layoutWindow(const QString &window, const QSize &size, const QString &path,
                                                         QJsonObject &facts)
{
    QWidget *found = m_hooks.find(window);
    if (!found || !found->isVisible())
        return QStringLiteral("No open window ") + window;
    const QSize previous = found->size();
    if (found->layout())
        found->layout()->activate();
    resizeNow(*found, size.isValid() ? size : found->minimumSize().expandedTo(found->minimumSizeHint()));
    std::optional<QString> error;
    if (!path.isEmpty())
        error = WidgetPicture::save(WidgetPicture::ofWindow(*found), path);
    facts = LayoutFacts::ofWindow(*found);
    resizeNow(*found, previous);
    return error;
}

QString ShellControlWindows::appearance() const
{
    return DesignTokens::currentScheme() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool ShellControlWindows::setAppearance(const QString &appearance)
{
    if (appearance == QLatin1String("light"))
        m_colorScheme.holdScheme(ColorScheme::light);
    else if (appearance == QLatin1String("dark"))
        m_colorScheme.holdScheme(ColorScheme::dark);
    else
        return false;
    return true;
}
