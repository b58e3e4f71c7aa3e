#pragma once

#include "appmodel/ValidationProgress.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The bar along the bottom of the dashboard while the templates are validated: a spinner,
// "Validating Templates", the status line (a long file name cut in the middle) and, once there are
// files to check, a progress bar with "<done> of <total> files". It only shows progress.
class ValidationProgressOverlay final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValidationProgressOverlay)

public:
    explicit ValidationProgressOverlay(QWidget *parent = nullptr);
    ~ValidationProgressOverlay() override;

    void setProgress(const ValidationProgress &progress);
    QString statusText() const { return m_statusText; }
    QString filesText() const;
    bool barShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ValidationProgress m_progress;
    QString m_statusText;
    QLabel *m_status;
    QProgressBar *m_bar;
    QLabel *m_files;
};
