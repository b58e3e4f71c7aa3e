#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps every dialog shown over a window within that window: when it shows, and again whenever the
// window moves or resizes while it shows, the dialog takes the size it wants (the size it showed at,
// or the one the user gave it since) no larger than the window, though never below its own minimum,
// and is centred on the window. A window's minimum size is therefore one its sheets fit. Installed
// once on the application.
class SheetFitter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetFitter)

public:
    explicit SheetFitter(QObject *parent = nullptr);
    ~SheetFitter() override;

    // The size a dialog that wants `wanted` takes over a window of `window`, given its `minimum`.
    static QSize fittedSize(const QSize &wanted, const QSize &window, const QSize &minimum);
    // Fits `dialog` over its parent's window now and follows the window while the dialog shows; a
    // dialog without a parent is left alone. Showing a dialog does this by itself.
    static void follow(QWidget &dialog);
    // Gives `dialog` the size `wanted` (its content grew or shrank), within its window while it shows
    // over one.
    static void resize(QWidget &dialog, const QSize &wanted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
