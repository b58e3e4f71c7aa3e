#pragma once

#include <QWidget>

class QLabel;

// One feature of the onboarding screens: a symbol in the accent gradient beside a title and a
// description that wraps as far as it needs. Read out as one element: "<title>: <description>".
class OnboardingFeatureRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingFeatureRow)

public:
    OnboardingFeatureRow(const QString &icon, const QString &title, const QString &description,
                         QWidget *parent = nullptr);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *descriptionLabel() const { return m_description; }

    static QString accessibleLabelFor(const QString &title, const QString &description);

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_description;
};
