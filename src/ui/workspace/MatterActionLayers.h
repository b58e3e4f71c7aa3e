#pragma once

#include "records/ActionFeedback.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/EffectLayer.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

class MatterActionsModel;
class MatterFeedbackModel;
class QLabel;
class SymbolLabel;
struct ScreenContext;

// The two layers over the bottom of a matter window's main column: the toast with the result of the
// last matter action, and the strip shown while an action runs. Each follows its state in the
// matter's models, places itself centred at the bottom of its parent (the column) and stays above
// the column's content; neither takes room in the column's layout.

// The result of the last action (the matter's banner, MatterFeedbackModel): a capsule of an icon by type and the
// message, with a dismiss button for errors, which stay until dismissed. A message longer than the
// column has room for wraps, whole, onto more lines; success and info go when
// the model clears them. It rises from the bottom edge while fading in, and leaves the same way;
// under reduced motion it only fades.
class ActionFeedbackToast final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionFeedbackToast)

public:
    ActionFeedbackToast(MatterFeedbackModel &model, const ScreenContext &screen, QWidget *parent);
    ~ActionFeedbackToast() override;

    QLabel *messageLabel() const { return m_message; }
    SymbolLabel *icon() const { return m_icon; }
    QToolButton *dismissButton() const { return m_dismiss; }
    // The child of the column at its bottom (the status bar) that the toast stays above.
    void setFloor(const QWidget *floor) { m_floor = floor; }
    // The part of the column the toast centres in and stays within while it shows (the content beside
    // the matter's sidebar); the whole column otherwise.
    void setLane(const QWidget *lane) { m_lane = lane; }
    // The look's layer while it arrives or leaves (tests play it to its end); null otherwise.
    EffectLayer *entry() const { return m_entry; }

    QSize sizeHint() const override;

    // The symbol and its colour for a type of feedback.
    static QString symbolFor(ActionFeedback::FeedbackType type);
    static ColorToken colourFor(ActionFeedback::FeedbackType type);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void place();

    MatterFeedbackModel &m_model;
    const ScreenContext &m_screen;
    SymbolLabel *m_icon = nullptr;
    QLabel *m_message = nullptr;
    QToolButton *m_dismiss = nullptr;
    QPointer<EffectLayer> m_entry;
    const QWidget *m_floor = nullptr;
    const QWidget *m_lane = nullptr;
    bool m_shown = false;
};

// The strip shown while an action runs (the actions model's isExecutingAction): a small spinner, "Working…"
// and a button that cancels the action.
class ActionProgressStrip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionProgressStrip)

public:
    ActionProgressStrip(MatterActionsModel &model, const ScreenContext &screen, QWidget *parent);
    ~ActionProgressStrip() override;

    QToolButton *cancelButton() const { return m_cancel; }
    // The child of the column at its bottom (the status bar) that the strip stays above.
    void setFloor(const QWidget *floor) { m_floor = floor; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void place();

    MatterActionsModel &m_model;
    QToolButton *m_cancel = nullptr;
    const QWidget *m_floor = nullptr;
};
