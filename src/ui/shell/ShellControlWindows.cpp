#include "ui/shell/ShellControlWindows.h"

#include "platform/DialogService.h"
#include "ui/design/ColorSchemePreference.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/LayoutFacts.h"
#include "ui/design/WidgetPicture.h"
#include "ui/shell/MatterWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// Where each widget `window` shows is, in a fixed order.
QList<QRect> placesOf(const QWidget &window)
{
    QList<QRect> places{window.geometry()};
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        if (child->isVisible())
            places.append(QRect(child->mapTo(&window, QPoint(0, 0)), child->size()));
    }
    return places;
}

// Counts the layout requests delivered anywhere while it lives.
class LayoutRequestCount final : public QObject
{
public:
    LayoutRequestCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~LayoutRequestCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(LayoutRequestCount)

    // The requests delivered since the last call.
    int take() { return std::exchange(m_count, 0); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

// Lets `window` lay itself out until it holds still. A change that reaches a parent's layout posts
// another request, which the event queue leaves for its next pass, so a change deep in a scrolled
// form takes a pass per level: the passes go on until one delivers no layout request and moves
// nothing that shows.
void settle(QWidget &window)
{
    constexpr int kMostPasses = 100;
    LayoutRequestCount requests;
    QList<QRect> before = placesOf(window);
    for (int pass = 0; pass < kMostPasses; ++pass) {
        if (window.layout())
            window.layout()->activate();
        QCoreApplication::sendPostedEvents();
        QList<QRect> after = placesOf(window);
        const bool still = requests.take() == 0 && after == before;
        before = std::move(after);
        if (still)
            break;
    }
}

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

// On screen, and showing what it is to show: a matter window its matter's view once it is made.
bool isOnScreen(const QWidget &window)
{
    const auto *matter = qobject_cast<const MatterWindow *>(&window);
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed()
        && (!matter || matter->isReady());
}

// Calls its callback once its window is on screen: after the window system's expose event that
// brings it there (and the first paint it runs) has been handled. When the window goes first, with
// an error. A child of the window.
class OnScreenWatch final : public QObject
{
public:
    OnScreenWatch(QWidget &window, QString name, TestControlWindows::Opened opened)
        : QObject(&window), m_window(window), m_name(std::move(name)), m_opened(std::move(opened))
    {
        // The window's native window may be made only as it is shown: the expose events of every window
        // are looked at.
        QCoreApplication::instance()->installEventFilter(this);
        if (auto *matter = qobject_cast<MatterWindow *>(&window))
            connect(matter, &MatterWindow::ready, this, &OnScreenWatch::check);
    }
    ~OnScreenWatch() override
    {
        if (const TestControlWindows::Opened opened = std::exchange(m_opened, {}))
            opened(QStringLiteral("Window ") + m_name + QStringLiteral(" closed before it showed"));
    }
    Q_DISABLE_COPY_MOVE(OnScreenWatch)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched == m_window.windowHandle())
            QMetaObject::invokeMethod(this, &OnScreenWatch::check, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void check()
    {
        if (!m_opened || !isOnScreen(m_window))
            return;
        QCoreApplication::instance()->removeEventFilter(this);
        std::exchange(m_opened, {})(std::nullopt);
        deleteLater();
    }

    QWidget &m_window;
    const QString m_name;
    TestControlWindows::Opened m_opened;
};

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

void ShellControlWindows::openWindow(const QString &window, Opened opened)
{
    QWidget *found = m_hooks.open(window) ? m_hooks.find(window) : nullptr;
    if (!found)
        return opened(QStringLiteral("No window ") + window);
    if (isOnScreen(*found))
        return opened(std::nullopt);
    new OnScreenWatch(*found, window, std::move(opened));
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

std::optional<QString> ShellControlWindows::pressKey(const QString &window, const QString &keys,
                                                     const std::function<void(const QString &target)> &pressing)
{
    QWidget *found = m_hooks.find(window.isEmpty() ? QStringLiteral("main") : window);
    if (!found || !found->isVisible())
        return QStringLiteral("No open window ") + window;
    const QKeySequence sequence(keys, QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return QStringLiteral("Not one key: ") + keys;
    const Qt::Key key = sequence[0].key();
    const Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
    // A menu open over the window takes the keyboard first, as it does from the keyboard itself; then
    // the open sheet (the topmost one) takes it from its window.
    QWidget *top = found;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible() && belongsTo(modal, found))
        top = modal;
    if (QWidget *popup = QApplication::activePopupWidget(); popup && belongsTo(popup, found))
        top = popup;
    const QPointer<QWidget> target = top->focusWidget() ? top->focusWidget() : top;
    pressing(target->objectName());
    const QString text = typedText(key, modifiers);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    // The press may have closed what took it (a menu's Return or Escape).
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
    return std::nullopt;
}

std::optional<QString> ShellControlWindows::grabWindow(const QString &window, const QString &path)
{
    QWidget *found = m_hooks.find(window);
    if (!found || !found->isVisible())
        return QStringLiteral("No open window ") + window;
    // Pictured as it holds still, not halfway through laying out what it just took in.
    settle(*found);
    return WidgetPicture::save(WidgetPicture::ofWindow(*found), path);
}

namespace {

// Lets `window` take `size` and lay itself out again, as far as that happens without waiting.
void resizeNow(QWidget &window, const QSize &size)
{
    window.resize(size);
    settle(window);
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
    if (!size.isValid())
        resizeNow(*found, found->minimumSize().expandedTo(found->minimumSizeHint()));
    else if (!size.isNull())
        resizeNow(*found, size);
    else
        settle(*found);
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
