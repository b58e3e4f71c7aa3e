#pragma once

#include <QWidget>

class NotionDiagnosticsModel;
class QLabel;
class QPushButton;
class SymbolText;
struct ScreenContext;

// The Connection section of the Notion pane: "Test Connection" and the four rows of the last run
// (Authentication, Clients Database, Matters Database, Schema Validation) with the time it ended,
// or, until a token and both database ids are set, the hint to set them. Each row's status reads
// as "notion_diag.<row>" (its status text, then its detail in parentheses).
class NotionDiagnosticsPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotionDiagnosticsPanel)

public:
    NotionDiagnosticsPanel(NotionDiagnosticsModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~NotionDiagnosticsPanel() override;

private:
    struct Row
    {
        SymbolText *status;
        QLabel *detail;
    };
    void refresh();

    NotionDiagnosticsModel &m_model;
    QPushButton *m_test;
    QWidget *m_rows;
    QWidget *m_hint;
    QLabel *m_lastRun;
    QList<Row> m_lines;
};
