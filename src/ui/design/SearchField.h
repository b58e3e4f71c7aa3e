#pragma once

#include <QWidget>

class QEvent;
class QLineEdit;
class QObject;
class QPaintEvent;
class QString;
class QToolButton;
class TestControlRegistry;

// The search field of every picker and popover: a magnifying glass, the text and a clear button in
// one rounded box of the control background, outlined in the accent colour while the text has
// focus. The owner shows the clear button while there is a query and connects its click.
class SearchField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchField)

public:
    SearchField(const QString &placeholder, const QString &accessibleName, QWidget *parent = nullptr);
    ~SearchField() override;

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    // Registers the clear button under `id` with `controls`, invoked as its click.
    void registerClearButton(const QString &id, TestControlRegistry *controls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_edit;
    QToolButton *m_clear;
};
