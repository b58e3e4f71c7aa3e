#pragma once

#include "foundation/viewmodel/ViewModel.h"
#include "records/ScreeningCheckRecord.h"
#include "screening/ScreeningRun.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the screening results sheet shows of one run, and the operator's decision on it: the texts
// of the banners, one card per party with its badges and hit rows, the operator's name and the
// decisions it allows. It records nothing itself: `confirm` hands the trimmed name and the
// disposition to its owner and waits for that to finish. Main thread.
class ScreeningResultsSheetModel final : public ViewModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreeningResultsSheetModel)
    Q_PROPERTY(QString operatorName READ operatorName WRITE setOperatorName NOTIFY operatorNameChanged)
    Q_PROPERTY(bool isConfirming READ isConfirming NOTIFY isConfirmingChanged)

public:
    using Confirm = std::function<QFuture<void>(const QString &operatorName, ScreeningDisposition disposition)>;

    // A banner's texts; its look follows the outcome.
    struct Banner
    {
        ScreeningOutcome outcome = ScreeningOutcome::clear;
        QString message;
        QString detail;
    };

    // One list's badge on a party card: "Sanctions: possible" and the outcome it stands for.
    struct Badge
    {
        QString text;
        ScreeningOutcome outcome = ScreeningOutcome::clear;
    };

    // One hit: its name, "score 0.50" on partial hits that carry a score, its caption lines (the
    // details, or the PEP's title and first two offices) and the line counting further offices.
    struct Row
    {
        QString name;
        bool exact = false;
        std::optional<QString> score;
        QStringList lines;
        std::optional<QString> more;
    };

    // One list's hits on a party card, with the line counting the partial hits not shown.
    struct Section
    {
        QString heading;
        QList<Row> rows;
        std::optional<QString> more;
    };

    struct Card
    {
        QString partyName;
        Badge sanctions;
        Badge pep;
        bool noMatches = false;
        std::optional<Section> sanctionsSection;
        std::optional<Section> pepSection;
    };

    ScreeningResultsSheetModel(ScreeningRun run, const QString &operatorName, Confirm onConfirm,
                               std::function<void()> onCancel, QObject *parent = nullptr);
    ~ScreeningResultsSheetModel() override;

    const ScreeningRun &run() const { return m_run; }
    QString summary() const;
    Banner banner() const;
    // "List data is 21 days old — …" for a stale run.
    std::optional<QString> staleBanner() const;
    // The line saying the lists came from the local copy.
    std::optional<QString> cacheLine() const;
    static QString coverageNote();
    QList<Card> cards() const;

    const QString &operatorName() const { return m_operatorName; }
    void setOperatorName(const QString &name);
    bool isConfirming() const { return m_isConfirming; }
    // The decision being recorded, or the last one recorded; finished once recorded.
    const QFuture<void> &recording() const { return m_recording; }

    // "Reviewed — No True Match" is offered when either list found anything.
    bool offersReviewed() const;
    // A decision can be made: a name is given and none is being recorded.
    bool canDecide() const;

    // Records the decision through the owner; does nothing without a name or while one is being
    // recorded.
    void confirm(ScreeningDisposition disposition);
    void cancel();

signals:
    void operatorNameChanged();
    void isConfirmingChanged();

private:
    void setConfirming(bool confirming);

    ScreeningRun m_run;
    Confirm m_onConfirm;
    std::function<void()> m_onCancel;
    QString m_operatorName;
    bool m_isConfirming = false;
    QFuture<void> m_recording = QtFuture::makeReadyFuture();
};
