#pragma once

#include <QList>
#include <QString>

#include <optional>

// The sections of the matter window, in the sidebar's order. Each is stored as its name.
enum class MatterSection {
    overview,
    details,
    settlement,
    institutions,
    estate,
    documents,
    invoices,
};

namespace MatterSections {
// Every section, in order.
const QList<MatterSection> &all();
QString text(MatterSection section);
// The section whose stored name is exactly `text` (case-sensitive); none otherwise.
std::optional<MatterSection> fromText(const QString &text);
} // namespace MatterSections
