#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class SettingsSaveFeedback;
class SymbolLabel;
class TestControlRegistry;

// The save toast, laid over the bottom edge of the settings window's detail card: "Saved" in green
// with a tick, or a failure in orange with a warning symbol and a button that dismisses it. It
// follows the window's SettingsSaveFeedback and keeps its place when the card is resized. The text
// registers as "prefs.toast" and the dismiss button as "prefs.toast.dismiss".
class SettingsToast final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsToast)

public:
    SettingsToast(SettingsSaveFeedback &feedback, TestControlRegistry *controls, QWidget *card);
    ~SettingsToast() override;

    QLabel *text() const { return m_text; }
    QToolButton *dismissButton() const { return m_dismiss; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void place();

    SettingsSaveFeedback &m_feedback;
    SymbolLabel *m_symbol;
    QLabel *m_text;
    QToolButton *m_dismiss;
};
