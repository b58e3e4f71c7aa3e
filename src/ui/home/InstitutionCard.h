#pragma once

#include "records/InstitutionEnumerations.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class InstitutionNotifications;
class QVBoxLayout;
class TestControlRegistry;
struct InstitutionMatterGroup;

// The dashboard card of the institutions still open, grouped by matter: a header with the number
// needing chasing and the total, a row per matter (click to expand; its number opens the matter at
// its institutions) and, expanded, a row per institution, which opens the matter there too.
class InstitutionCard final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionCard)

public:
    // Opens the matter with this number at its institutions.
    using OpenMatter = std::function<void(const QString &matterNumber)>;

    // The rows and numbers are registered with `controls`: "dashboard.institutions.group.<matter number>",
    // "dashboard.institutions.open_matter.<matter number>" and
    // "dashboard.institutions.row.<matter number>.<institution>".
    InstitutionCard(InstitutionNotifications &notifications, OpenMatter openMatter,
                    TestControlRegistry *controls = nullptr, QWidget *parent = nullptr);
    ~InstitutionCard() override;

    // The colour of a phase's dot and label.
    static QColor phaseColor(InstitutionPhase phase);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    QWidget *groupRow(const InstitutionMatterGroup &group, bool expanded);

    InstitutionNotifications &m_notifications;
    OpenMatter m_openMatter;
    TestControlRegistry *m_controls;
    QVBoxLayout *m_rows;
};
