#pragma once

#include <QWidget>

class MatterWindowModel;
class QStackedLayout;
class QLabel;

// A matter's own window (800 by 900, at least 700 by 500): a progress indicator while the first
// index build runs, the matter's frame once its folder is known, or the reason it cannot be shown.
// Titled by the model. Deletes itself when closed.
class MatterWindow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterWindow)

public:
    // Takes ownership of `model`.
    explicit MatterWindow(MatterWindowModel *model, QWidget *parent = nullptr);
    ~MatterWindow() override;

    MatterWindowModel &model() const { return *m_model; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showContent();

    MatterWindowModel *m_model;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_matter = nullptr;
    QWidget *m_unavailable = nullptr;
    QLabel *m_message = nullptr;
};
