#pragma once

#include "foundation/errors/ErrorInfo.h"
#include "ui/design/NotionSettingsRequest.h"

#include <QColor>
#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

// The light error strip of the wizards: a small header with the buttons in line, every suggestion
// and a scrolling, height-limited technical-details box behind the expander. Dismiss and retry go
// back to the owner at once; the strip never removes itself.
class CompactErrorBanner final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompactErrorBanner)

public:
    static constexpr int kDetailsMaximumHeight = 120;

    CompactErrorBanner(const ErrorInfo &error, std::function<void()> onDismiss, std::function<void()> onRetry = {},
                       std::optional<NotionSettingsRequest> settings = std::nullopt, QWidget *parent = nullptr);
    ~CompactErrorBanner() override;

    const ErrorInfo &error() const { return m_error; }
    bool isExpanded() const { return m_expanded; }

    // None when the message is empty.
    QLabel *messageLabel() const { return m_message; }
    QToolButton *expandToggle() const { return m_toggle; }
    QToolButton *retryButton() const { return m_retry; }
    QToolButton *dismissButton() const { return m_dismiss; }
    QPushButton *notionSettingsButton() const { return m_settingsButton; }
    // The scroll area around the technical details, when there are any.
    QWidget *detailsScrollArea() const { return m_detailsScroll; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setExpanded(bool expanded);

    ErrorInfo m_error;
    std::function<void()> m_onDismiss;
    std::function<void()> m_onRetry;
    std::optional<NotionSettingsRequest> m_settings;
    QColor m_color;
    bool m_expanded = false;
    int m_buttonExtent = 0;
    QLabel *m_message = nullptr;
    QToolButton *m_toggle = nullptr;
    QToolButton *m_retry = nullptr;
    QToolButton *m_dismiss = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QWidget *m_detailsScroll = nullptr;
    QList<QWidget *> m_expandedParts;
};
