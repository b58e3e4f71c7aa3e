#pragma once

#include <QDialog>

class ClientPickerModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SearchField;
class MotionPreference;
class TestControlRegistry;

// The "Link to Client" sheet: a search field over the practice's clients and the matching rows.
// It changes nothing and never closes itself; its presenter closes it on the model's selected and
// cancelled signals.
class ClientPickerSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClientPickerSheet)

public:
    // Takes ownership of `model`.
    ClientPickerSheet(ClientPickerModel *model, TestControlRegistry *registry, const MotionPreference &motion,
                      QWidget *parent = nullptr);

    ClientPickerModel *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *clearButton() const { return m_clear; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The line shown instead of rows ("Start typing…", no match, failure), when shown.
    QLabel *statusLine() const { return m_status; }
    QPushButton *retryButton() const { return m_retry; }
    QList<QPushButton *> rowButtons() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void refresh();

    ClientPickerModel *m_model;
    const MotionPreference &m_motion;
    SearchField *m_searchField;
    QLineEdit *m_search;
    QToolButton *m_clear;
    QPushButton *m_cancel;
    QLabel *m_status;
    QPushButton *m_retry;
    QWidget *m_spinner;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
};
