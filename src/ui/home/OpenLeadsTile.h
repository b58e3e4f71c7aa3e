#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class Clock;
class OpenLeadsTileViewModel;
class QAbstractButton;
class QLabel;
class QVBoxLayout;
class TestControlRegistry;
struct Lead;

// The dashboard's card of open leads over its model: "Open Leads" with the count, the "need
// attention" pill and the refresh state; up to five leads, each with its stage, practitioner's
// initials and the reason it needs attention; or the failure or empty line; and the folders that
// have no lead. Every click goes to the host's actions; an absent action leaves its control
// disabled (the "See all leads" button out).
class OpenLeadsTile final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenLeadsTile)

public:
    struct Actions
    {
        std::function<void()> seeAll;
        std::function<void()> openOrphans;
        std::function<void(const Lead &)> select;
    };

    static constexpr auto kTitle = "Open Leads";
    static constexpr auto kUntitled = "Untitled lead";
    static constexpr auto kAuthFailure = "Notion connection needs attention — check Settings → Notion.";
    static constexpr auto kConnectionFailure = "Couldn't load leads — check your connection. Retries on next refresh.";
    static constexpr auto kAllFollowedUp = "All leads followed up";
    static constexpr auto kCouldNotRefresh = "couldn't refresh";

    OpenLeadsTile(OpenLeadsTileViewModel &model, Actions actions, const Clock &clock, TestControlRegistry *controls,
                  QWidget *parent = nullptr);
    ~OpenLeadsTile() override;

    // The first letter of the first and of the last word, upper-cased.
    static QString initials(const QString &practitioner);
    // "New", "Contacted" …: the stage's stored text, each word capitalised.
    static QString stageText(const QString &storedStage);

    // The texts on show, for tests: the header's count, the pill, the status, each row's parts
    // (name, stage, initials, badge), the body line and the orphan badge.
    QString countText() const;
    QString pillText() const;
    QString statusText() const;
    QList<QAbstractButton *> rows() const { return m_rows; }
    QString bodyText() const;
    QString orphanText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QAbstractButton *makeRow(const Lead &lead, bool first);

    OpenLeadsTileViewModel &m_model;
    Actions m_actions;
    const Clock &m_clock;
    TestControlRegistry *m_controls;
    QVBoxLayout *m_column;
    QList<QAbstractButton *> m_rows;
    QLabel *m_count = nullptr;
    QAbstractButton *m_pill = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_body = nullptr;
    QAbstractButton *m_orphans = nullptr;
};
