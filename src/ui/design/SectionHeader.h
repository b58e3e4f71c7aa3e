#pragma once

#include <QWidget>

class ElidedLabel;
class QLabel;

// The small uppercase heading above a group of controls, announced as a heading with the title's
// own capitalisation; where its group is too narrow for the title, the title is cut with "…" and whole in
// its tool tip.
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

    ElidedLabel *m_title;
    QLabel *m_icon = nullptr;
    QString m_systemImage;
};
