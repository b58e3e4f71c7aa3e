#pragma once

#include <QString>
#include <QToolButton>

// A button that inserts a folder-name token: the token in a small fixed-width font beside what it
// stands for in smaller secondary text, on an accent-tinted rounded strip. Its tooltip says what a
// click does.
class PlaceholderChip final : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderChip)

public:
    PlaceholderChip(const QString &token, const QString &description, QWidget *parent = nullptr);
    ~PlaceholderChip() override;

    const QString &token() const { return m_token; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont tokenFont() const;
    QFont descriptionFont() const;

    QString m_token;
    QString m_description;
};
