#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The content of a printable matter report (matter summary, due-diligence or screening report):
// a title, a subtitle, labelled sections and footer lines. Rendered to PDF by MatterSummaryPdf.
struct MatterSummaryPDFSnapshot final
{
    struct Row
    {
        QString label;
        QString value;
        bool operator==(const Row &other) const = default;
    };
    struct Section
    {
        QString title;
        QList<Row> rows;
        bool operator==(const Section &other) const = default;
    };

    QString title;
    QString subtitle;
    QList<Section> sections;
    QStringList footer;

    bool operator==(const MatterSummaryPDFSnapshot &other) const = default;
};
