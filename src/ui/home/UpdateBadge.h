#pragma once

#include "ui/home/model/UpdateBadgeModel.h"

#include <QFrame>
#include <QToolButton>

class BusySpinner;
class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;
struct ScreenContext;

// The popover the update badge opens: the progress of a download, preparation, save or install; the
// ready update with Later and Restart to Update; the failure with Open Diagnostics, Copy Error and
// Retry; or the notes of the version just installed with Done. Notes are shown as plain text.
class UpdateBadgePopover final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateBadgePopover)

public:
    UpdateBadgePopover(UpdateBadgeModel &model, const ScreenContext &context, QWidget *parent = nullptr);

    void showUnder(QWidget *anchor);
    // Shows the content of the model's current state.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPushButton *button(const QString &text, const QString &symbol, const QString &id, std::function<void()> action,
                        const ScreenContext &context);
    void tint();

    UpdateBadgeModel &m_model;
    QLabel *m_titleIcon;
    QLabel *m_title;
    QLabel *m_detail;
    QScrollArea *m_summaryScroll;
    QLabel *m_summary;
    QPushButton *m_later;
    QPushButton *m_restart;
    QPushButton *m_openDiagnostics;
    QPushButton *m_copyError;
    QPushButton *m_retry;
    QPushButton *m_done;
    QWidget *m_buttons;
    QString m_titleSymbol;
    QColor m_titleColor;
};

// The capsule in the toolbar that shows where a software update stands: downloading, preparing,
// ready to install (pulsing three times on arrival unless motion is reduced), saving, installing, a
// failure, or the first launch after an update. Takes no room while there is nothing to say; a click
// opens its popover. Registered as "toolbar.update_badge".
class UpdateBadge final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateBadge)

public:
    static constexpr qreal kPulseScale = 1.03;

    UpdateBadge(UpdateBadgeModel &model, const ScreenContext &context, QWidget *parent = nullptr);
    ~UpdateBadge() override;

    // Lays out in `slot`, a toolbar's place for it, a badge that owns its model over `services`.
    static UpdateBadge *install(QWidget &slot, const UpdateBadgeModel::Services &services,
                                const ScreenContext &context);

    UpdateBadgePopover *popover() const { return m_popover; }
    // The scale the badge is drawn at now (1 unless pulsing).
    qreal scale() const { return m_scale; }
    bool isPulsing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void follow();
    QColor capsuleColor() const;
    QString symbol() const;
    bool showsSpinner() const;
    QFont titleFont() const;

    UpdateBadgeModel &m_model;
    const ScreenContext &m_context;
    UpdateBadgePopover *m_popover;
    BusySpinner *m_spinner;
    QVariantAnimation *m_pulse;
    qreal m_scale = 1;
    std::optional<UpdateBadgeModel::DisplayState> m_shownState;
};
