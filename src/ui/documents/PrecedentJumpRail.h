#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

// The narrow column of section names beside the precedent list: pressing a name jumps the list to
// that section, the section at the top of the list is marked, and a section with search matches
// carries their count. It holds no state of its own beyond what it is given.
class PrecedentJumpRail final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrecedentJumpRail)

public:
    struct Entry
    {
        QString name;
        int matchCount = 0;
    };

    explicit PrecedentJumpRail(std::function<void(int section)> onJump, QWidget *parent = nullptr);

    void setSections(const QList<Entry> &sections);
    // The section at the top of the list; none marks no row.
    void setActiveSection(std::optional<int> section);
    std::optional<int> activeSection() const { return m_active; }
    QList<QAbstractButton *> rows() const { return m_rows; }

private:
    std::function<void(int)> m_onJump;
    QVBoxLayout *m_column = nullptr;
    QList<QAbstractButton *> m_rows;
    std::optional<int> m_active;
};

// One row of the rail: the active marker, the name on up to two lines and the match badge.
class PrecedentJumpRailRow final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrecedentJumpRailRow)

public:
    PrecedentJumpRailRow(const PrecedentJumpRail::Entry &entry, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    int matchCount() const { return m_entry.matchCount; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownName() const;

    PrecedentJumpRail::Entry m_entry;
    bool m_active = false;
};
