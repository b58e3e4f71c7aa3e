#pragma once

#include "ui/home/model/KeyDatesBriefing.h"
#include "ui/home/model/KeyDatesStripModel.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPalette>

class QHBoxLayout;

class QLabel;
class QVBoxLayout;
class TestControlRegistry;

// The dashboard's key dates: a header with the number of dated rows and when they were read, the
// five columns from overdue to later (each row opens its matter; its menu copies the number or the
// link), or a quiet line without dates, and below them the new matters as chips. Each time it comes
// on screen the deadline watch scans again. Its rows are made again only when what they show
// changes; a rescan that finds the same dates moves the time in the header alone. On screen, the new
// rows are made out of sight a column a turn and take the old ones' place whole.
class KeyDatesStrip final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyDatesStrip)

public:
    static constexpr auto kQuietText = "Nothing critical coming up. Quiet stretch.";

    KeyDatesStrip(KeyDatesStripModel &model, TestControlRegistry *controls, QWidget *parent = nullptr);
    ~KeyDatesStrip() override;

    // The colour of a column's title, symbols and highlight.
    static QColor columnColor(KeyDateColumn column);
    // Whether new rows are being made out of sight.
    bool isRebuilding() const { return m_next.widget != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // A content being made: the header last (at the top), so that it reads the newest time.
    struct Content
    {
        QWidget *widget = nullptr;
        QVBoxLayout *stack = nullptr;
        QHBoxLayout *columns = nullptr;
        QList<KeyDateColumn> columnsLeft;
        bool bodyLeft = true;
        bool chipsLeft = true;
        bool headerLeft = true;
        QHBoxLayout *headerRow = nullptr;
        QLabel *asOf = nullptr;
    };

    // Makes the content again unless the model's appearance is the one shown.
    void follow();
    void showAsOf();
    // In steps only while the content is on screen.
    void rebuild(bool inSteps = true);
    Content startContent();
    // Makes the next part of `content`; true while parts are left.
    bool buildPart(Content &content);
    void stepLater();
    void replaceContent(Content content);
    void dropNext();
    QWidget *header(Content &content);
    QLabel *asOfLabel(const QString &asOf, QWidget *header);
    QWidget *column(KeyDateColumn column, QWidget *parent);
    QWidget *row(const KeyDateRow &row, KeyDateColumn column, bool highlighted, QWidget *parent);
    QWidget *chips(QWidget *parent);
    void offerMenu(QWidget *control, const QString &matterNumber);

    KeyDatesStripModel &m_model;
    TestControlRegistry *m_controls;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_headerRow = nullptr; // the content's header
    QLabel *m_asOf = nullptr;           // in the content's header, while there is a time to show
    Content m_next;                     // made out of sight while the content is on screen
    KeyDatesStripModel::Appearance m_shown;
    QPalette m_builtIn; // the application's palette the rows were drawn in
};
