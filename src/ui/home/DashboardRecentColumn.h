#pragma once

#include "matters/RecentMatter.h"
#include "notion/NotionMatterSummary.h"
#include "ui/home/model/RecentMattersMerge.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Clipboard;
class Clock;
class FolderRevealer;
class MatterSearchService;
class QMenu;
class QVBoxLayout;
class RecentMatterRow;
class RecentMattersService;
class RecentNotionMattersService;
class TestControlRegistry;

// The dashboard's card of pinned and recent matters: the pinned matters (at most four), then the
// recent ones merged with the matter register's recent edits (at most ten), or an empty state. A
// row with a local folder opens the matter, takes dropped files, reveals, pins and copies; a
// register row without a folder opens its register page. Every other action goes to the host's
// callbacks; an absent callback turns its control off. It keeps only the two hover states. A change
// of the lists makes again only the rows whose entry, pin or place changed; a new appearance makes
// them all again.
class DashboardRecentColumn final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardRecentColumn)

public:
    struct Callbacks
    {
        std::function<void(const RecentMatter &)> openMatter;
        // Files dropped on a row; none: rows take no drops.
        std::function<void(const RecentMatter &, const QStringList &files)> fileDropped = {};
        std::function<void(const RecentMatter &)> openInNewWindow = {};
        std::function<void(const QString &pageId)> openRegisterPage = {};
        std::function<void()> createMatter = {};
    };

    struct Services
    {
        RecentMattersService &recents;
        MatterSearchService &search;
        Clipboard &clipboard;
        FolderRevealer &revealer;
        Clock &clock;
        // The register's recent rows; none: the local matters alone.
        RecentNotionMattersService *registerRows = nullptr;
        TestControlRegistry *controls = nullptr;
    };

    static constexpr auto kTitle = "Recent matters";
    static constexpr auto kCouldNotRefresh = "couldn't refresh";
    static constexpr auto kCouldNotRefreshHelp = "The last register refresh failed — these rows may be out of date.";
    static constexpr auto kEmptyHint = "Pin your active matters for quick access";
    static constexpr auto kCreateFirst = "Create your first matter (Ctrl+N)";
    static constexpr auto kMatterLinkPrefix = "vellox://open?matter=";
    static constexpr int kRowDropRadius = 6;

    DashboardRecentColumn(const Services &services, Callbacks callbacks, QWidget *parent = nullptr);
    ~DashboardRecentColumn() override;

    // The register rows as given by hand (a host without the register service, tests).
    void setRegisterRows(const QList<NotionMatterSummary> &rows, bool refreshFailed);

    // The folder of the local row under the pointer, and of the row whose pin is under it.
    const std::optional<QString> &hoveredRowPath() const { return m_hoveredRowPath; }
    const std::optional<QString> &hoveredPinPath() const { return m_hoveredPinPath; }
    // The pointer entered or left a row (or its pin): leaving clears only the row's own path.
    void rowEntered(const QString &folderPath);
    void rowLeft(const QString &folderPath);
    void pinEntered(const QString &folderPath);
    void pinLeft(const QString &folderPath);

    // The rows on show: pinned ones first, then the recent section's local rows.
    QList<RecentMatterRow *> rows() const;
    // The texts of the register-only rows' titles, the empty state and the warning, for tests.
    QStringList registerOnlyTitles() const;
    QString emptyText() const;
    bool showsRefreshWarning() const;

    // The link "Copy Link" copies: the prefix and the matter number as stored.
    static QString matterLink(const RecentMatter &matter);

    const Callbacks &callbacks() const { return m_callbacks; }
    const Services &services() const { return m_services; }

signals:
    void hoverChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A local row as made: what it was made from, its widget (the drop target around the row, or
    // the row) and the row.
    struct MadeRow
    {
        RecentMatter matter;
        bool pinned = false;
        bool firstLocal = false;
        std::optional<QString> registerPageId;
        bool offersPin = false;
        QPointer<QWidget> widget;
        QPointer<RecentMatterRow> row;

        bool sameAs(const MadeRow &other) const
        {
            return matter == other.matter && pinned == other.pinned && firstLocal == other.firstLocal
                && registerPageId == other.registerPageId && offersPin == other.offersPin;
        }
    };

    // Builds the column's content anew; rows made from the same entry, pin and place as before are
    // moved into it rather than made again, unless `remakeRows`.
    void rebuild(bool remakeRows = false);
    QWidget *makeRow(const RecentMatter &matter, bool pinned, bool firstLocal,
                     const std::optional<QString> &registerPageId, QWidget *parent);
    QWidget *makeRegisterOnlyRow(const NotionMatterSummary &row, QWidget *parent);
    QWidget *makeEmptyState(QWidget *parent);
    QList<NotionMatterSummary> registerRows() const;
    bool registerRefreshFailed() const;

    Services m_services;
    Callbacks m_callbacks;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    QList<QPointer<RecentMatterRow>> m_rows;
    QList<MadeRow> m_madeRows; // the local rows on show
    QList<MadeRow> m_reusable; // during a rebuild: the rows of the content it replaces
    QStringList m_registerOnlyTitles;
    QString m_emptyText;
    bool m_refreshWarning = false;
    std::optional<QList<NotionMatterSummary>> m_manualRows;
    bool m_manualRefreshFailed = false;
    std::optional<QString> m_hoveredRowPath;
    std::optional<QString> m_hoveredPinPath;
    bool m_rebuildQueued = false;
};

// One row of a matter with a local folder: its number, client, type and stage as one open button,
// then the register link, the reveal button (shown while the pointer is over the row) and the pin.
class RecentMatterRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentMatterRow)

public:
    RecentMatterRow(DashboardRecentColumn &column, const RecentMatter &matter, bool pinned, bool firstLocal,
                    std::optional<QString> registerPageId, QWidget *parent = nullptr);
    ~RecentMatterRow() override;

    const RecentMatter &matter() const { return m_matter; }
    bool isPinned() const { return m_pinned; }

    // The menu the row offers on a right click (built afresh each time; the caller owns it).
    QMenu *makeContextMenu(QWidget *parent);
    // Parts on show, for tests.
    QWidget *openButton() const { return m_open; }
    QWidget *pinButton() const { return m_pin; }
    QWidget *registerLink() const { return m_registerLink; }
    bool revealShown() const;
    QString clientText() const;
    QString stageText() const;
    QColor pinColor() const;

    void togglePin();
    void reveal();
    void copyNumber();
    void copyLink();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followHover();

    DashboardRecentColumn &m_column;
    RecentMatter m_matter;
    bool m_pinned;
    std::optional<QString> m_registerPageId;
    QWidget *m_open;
    QWidget *m_registerLink = nullptr;
    QWidget *m_reveal;
    QWidget *m_pin = nullptr;
    QString m_client;
    QString m_stage;
};
