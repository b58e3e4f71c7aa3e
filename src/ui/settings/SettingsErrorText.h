#pragma once

#include "ui/settings/model/SettingsFriendlyError.h"

#include <QWidget>

#include <optional>

class QLabel;

// The error block under a settings control whose action failed: the headline in red and, when
// there is one, the detail below it, small and selectable. Hidden while there is no error.
class SettingsErrorText final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsErrorText)

public:
    explicit SettingsErrorText(QWidget *parent = nullptr);
    ~SettingsErrorText() override;

    void setError(const std::optional<SettingsFriendlyError> &error);
    QLabel *headline() const { return m_headline; }
    QLabel *detail() const { return m_detail; }

private:
    QLabel *m_headline;
    QLabel *m_detail;
};
