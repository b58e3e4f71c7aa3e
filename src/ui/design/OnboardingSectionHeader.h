#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// The head of an onboarding section: a large symbol in the accent gradient, a bold title and,
// when given, a centred subtitle that wraps at 450.
class OnboardingSectionHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingSectionHeader)

public:
    OnboardingSectionHeader(const QString &icon, const QString &title, const std::optional<QString> &subtitle,
                            QWidget *parent = nullptr);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *titleLabel() const { return m_title; }
    // None when there is no subtitle.
    QLabel *subtitleLabel() const { return m_subtitle; }

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle = nullptr;
};
