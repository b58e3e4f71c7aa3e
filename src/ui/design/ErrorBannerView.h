#pragma once

#include "foundation/errors/ErrorInfo.h"
#include "ui/design/BannerCard.h"
#include "ui/design/NotionSettingsRequest.h"

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

// The full error card of the matter window: severity icon, title, message, the first suggestion
// and the recovery action, with further suggestions and technical details behind an expander.
// Dismiss and retry go back to the owner at once; the banner never removes itself.
class ErrorBannerView final : public BannerCard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErrorBannerView)

public:
    // Without `onRetry` there is no retry button; without `settings` the "Open Notion Settings"
    // button does nothing.
    ErrorBannerView(const ErrorInfo &error, std::function<void()> onDismiss, std::function<void()> onRetry = {},
                    std::optional<NotionSettingsRequest> settings = std::nullopt, QWidget *parent = nullptr);
    ~ErrorBannerView() override;

    const ErrorInfo &error() const { return m_error; }
    bool isExpanded() const { return m_expanded; }

    QLabel *messageLabel() const { return m_message; }
    QToolButton *expandToggle() const { return m_toggle; }
    QToolButton *retryButton() const { return m_retry; }
    QToolButton *dismissButton() const { return m_dismiss; }
    QPushButton *notionSettingsButton() const { return m_settingsButton; }

private:
    void setExpanded(bool expanded);

    ErrorInfo m_error;
    std::function<void()> m_onDismiss;
    std::function<void()> m_onRetry;
    std::optional<NotionSettingsRequest> m_settings;
    bool m_expanded = false;
    int m_buttonExtent = 0;
    QLabel *m_message = nullptr;
    QToolButton *m_toggle = nullptr;
    QToolButton *m_retry = nullptr;
    QToolButton *m_dismiss = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QList<QWidget *> m_expandedParts;
};
