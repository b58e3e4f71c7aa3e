#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "matters/MatterSearchResult.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class MatterSearchService;

// What a matter's own window shows for its matter number, following the search index: a progress
// indicator until the first index build has finished, then the matter's folder when exactly one
// indexed folder has the number, or a message when none or several do. Busy while loading. Main
// thread.
class MatterWindowModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MatterWindowModel)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    enum class Content {
        NoMatter,
        Loading,
        Matter,
        Duplicate,
        NotFound
    };
    Q_ENUM(Content)

    static constexpr auto kWindowIdentifier = "vellox.matter";
    static constexpr auto kMainWindowIdentifier = "vellox.main";

    // `matterNumber` is the window's value (none or empty: a window without a matter).
    MatterWindowModel(std::optional<QString> matterNumber, MatterSearchService &search, QObject *parent = nullptr);
    ~MatterWindowModel() override;

    std::optional<QString> matterNumber() const { return m_matterNumber; }
    Content content() const { return m_content; }
    // The matter folder while content() is Matter.
    QString matterFolder() const { return m_folder; }
    QString title() const { return m_title; }
    // The message of the unavailable view (empty while loading or showing the matter).
    QString message() const;
    // True when the window counts as open for its number: it has one.
    bool countsAsOpen() const { return m_matterNumber.has_value(); }

    // The number, " — " and the first surname (trimmed, in capitals) of the first indexed entry
    // with the number; the number alone without one.
    static QString windowTitle(const QString &matterNumber, const QList<MatterSearchResult> &indexed);

signals:
    void contentChanged();
    void titleChanged();

private:
    void update();

    std::optional<QString> m_matterNumber;
    MatterSearchService &m_search;
    Content m_content = Content::NoMatter;
    QString m_folder;
    QString m_title;
};
