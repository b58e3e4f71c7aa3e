#pragma once

#include <QWidget>

class QLabel;

// The small uppercase heading above a group of controls, announced as a heading with the title's
// own capitalisation.
class SectionHeader final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionHeader)

public:
    explicit SectionHeader(const QString &title, const QString &systemImage = QString(), QWidget *parent = nullptr);

    QString shownText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void tintIcon();

    QLabel *m_title;
    QLabel *m_icon = nullptr;
    QString m_systemImage;
};
