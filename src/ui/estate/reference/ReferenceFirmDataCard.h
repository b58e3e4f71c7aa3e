#pragma once

#include <QWidget>

class MatterSearchService;
class QVBoxLayout;

// The firm's active matters by type, from the matter index: how many are on file, and each type's
// count and share. Read-only; it follows the index as it changes.
class ReferenceFirmDataCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReferenceFirmDataCard)

public:
    explicit ReferenceFirmDataCard(MatterSearchService &search, QWidget *parent = nullptr);
    ~ReferenceFirmDataCard() override;

    // The lines shown below the heading, top to bottom (a row as "type|count|share%").
    QStringList lines() const;

private:
    void rebuild();

    MatterSearchService &m_search;
    QWidget *m_body;
    QVBoxLayout *m_rows;
};
