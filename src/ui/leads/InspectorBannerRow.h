#pragma once

#include <QWidget>

class InspectorBannerState;
class LeadInspectorViewModel;
class MotionPreference;
class QVBoxLayout;
class TestControlRegistry;
class TintedBanner;

// The one banner at the top of the lead inspector, as its model's banner says (conflict, sync
// failed, conversion repair, stale write), with its action, and under it the note after a retry
// failed. Hidden while there is no banner.
class InspectorBannerRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InspectorBannerRow)

public:
    InspectorBannerRow(LeadInspectorViewModel &model, InspectorBannerState &state, const MotionPreference &motion,
                       TestControlRegistry &controls, QWidget *parent = nullptr);
    ~InspectorBannerRow() override;

    // Null while there is no banner.
    TintedBanner *banner() const { return m_banner; }
    QWidget *retryFailedNote() const { return m_note; }

private:
    void showBanner();
    void showBusy();
    void showNote();

    LeadInspectorViewModel &m_model;
    InspectorBannerState &m_state;
    const MotionPreference &m_motion;
    TestControlRegistry &m_controls;
    QVBoxLayout *m_column;
    TintedBanner *m_banner = nullptr;
    QWidget *m_note;
};
