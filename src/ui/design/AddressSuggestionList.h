#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVBoxLayout;
class TestControlRegistry;

// A list of at most five address suggestions, each a two-line row (its title, and its subtitle when
// there is one) that takes a click over its whole width. Rows are picked by clicking only.
class AddressSuggestionList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddressSuggestionList)

public:
    static constexpr int kMaxRows = 5;

    struct Row
    {
        QString title;
        QString subtitle;
        bool operator==(const Row &) const = default;
    };

    // Rows register as "<idPrefix><n>" (n from 0) when a registry is given.
    AddressSuggestionList(TestControlRegistry *registry, const QString &idPrefix, QWidget *parent = nullptr);
    ~AddressSuggestionList() override;

    // Shows the first five of `rows`.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    QAbstractButton *rowButton(int index) const;

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TestControlRegistry *m_registry;
    QString m_idPrefix;
    QVBoxLayout *m_layout;
    QList<Row> m_rows;
    QList<QAbstractButton *> m_buttons;
};
