#pragma once

#include "ui/design/BannerSeverity.h"

#include <QColor>
#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class TestControlRegistry;

// What a banner shows. The caller owns `isBusy` and the banner's lifetime.
struct TintedBannerContent
{
    BannerSeverity severity = BannerSeverity::info;
    std::optional<QString> icon;
    QString message;
    std::optional<QString> detail;
    std::optional<QString> actionTitle;
    std::optional<QString> actionIcon;
    std::optional<QString> actionAccessibilityHint;
    bool isBusy = false;
    std::function<void()> action;
    std::function<void()> onDismiss;
    std::optional<QColor> tintOverride;

    // The action button exists only with both a title and an action.
    bool hasActionButton() const { return actionTitle.has_value() && bool(action); }
    bool hasDismissButton() const { return bool(onDismiss); }
    QString iconSymbol() const { return icon.value_or(BannerSeverities::symbolName(severity)); }
    QColor tint(const QPalette &palette) const;
};

// A one-row message coloured by its severity, with an optional action button (disabled with a
// spinner while busy) and dismiss button. When given an identifier, its buttons register with the
// control registry as "<identifier>.action" and "<identifier>.dismiss".
class TintedBanner final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TintedBanner)

public:
    explicit TintedBanner(const TintedBannerContent &content, const QString &identifier = QString(),
                          TestControlRegistry *registry = nullptr, QWidget *parent = nullptr);

    void setBusy(bool busy);

    const TintedBannerContent &content() const { return m_content; }
    QPushButton *actionButton() const { return m_actionButton; }
    QToolButton *dismissButton() const { return m_dismissButton; }
    QWidget *busyIndicator() const { return m_spinner; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    TintedBannerContent m_content;
    QColor m_tint;
    QLabel *m_icon = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_actionIcon = nullptr;
    QLabel *m_actionTitle = nullptr;
    QPushButton *m_actionButton = nullptr;
    QToolButton *m_dismissButton = nullptr;
    QWidget *m_spinner = nullptr;
};
