#pragma once

#include <QString>
#include <QWidget>

class NewDocumentViewModel;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
struct ScreenContext;

// What the wizard shows while the engine works: the scan's placeholder, the render's placeholder
// until the first document starts, then the render's progress with the document being written; and
// Cancel, which stops the engine (documents already written stay).
class ProcessingStep final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProcessingStep)

public:
    ProcessingStep(NewDocumentViewModel &model, const ScreenContext &screen, QWidget *parent = nullptr);

    // The placeholder's title, or "Generating Documents" over the progress.
    QString title() const;
    // "Rendering Will (1 of 3)…" while the progress shows; empty otherwise.
    QString statusLine() const;
    // The bar's fill in percent, or -1 while no progress shows.
    int fillPercent() const;
    QPushButton *cancelButton() const { return m_cancel; }

    // "Rendering <name> (<n> of <total>)…", n the document now rendered, never beyond the total.
    static QString statusLineFor(int completed, int total, const QString &name);

private:
    void refresh();

    NewDocumentViewModel &m_model;
    const ScreenContext &m_screen;
    QVBoxLayout *m_slot = nullptr;
    QWidget *m_display = nullptr;
    QString m_title;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
};
