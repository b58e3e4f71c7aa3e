/*
 * Shows the matter index as a short list: a count line and then one row per breakdown entry, or a
 * single sentence when the breakdown is empty. The constructor builds the fixed frame and an empty
 * body, and rebuild() fills that body, once at the start and again at each change signal from the
 * search service. The layout m_rows is the only record of what is shown, and lines() reads it back
 * from there.
 */
#include "ui/estate/reference/ReferenceFirmDataCard.h"

#include "matters/MatterSearchService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/RoundedPanel.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/model/FirmBreakdown.h"
#include "ui/estate/reference/ReferenceParts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ReferenceParts;

ReferenceFirmDataCard::ReferenceFirmDataCard(MatterSearchService &search, QWidget *parent)
    : QWidget(parent), m_search(search)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    QVBoxLayout *column = nullptr;
    RoundedPanel *panel = card(this, column, SpaceToken::space150);
    panel->setAccessibleName(u"Firm data"_s);
    outer->addWidget(panel);
    outer->addStretch(1);
    column->addLayout(heading(u"chart.bar.fill"_s, u"Firm Data"_s, panel));
    m_body = new QWidget(panel);
    m_body->setObjectName(u"firm_data.body"_s);
    m_rows = new QVBoxLayout(m_body);
    m_rows->setContentsMargins(QMargins());
    m_rows->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    column->addWidget(m_body);
    connect(&m_search, &MatterSearchService::indexedMattersChanged, this, &ReferenceFirmDataCard::rebuild);
    // The signal reports later changes only, so the first fill is made by hand. Both m_body and
    // m_rows have to exist by now.
    rebuild();
}

ReferenceFirmDataCard::~ReferenceFirmDataCard() = default;

void ReferenceFirmDataCard::rebuild()
{
    // Each pass adds its rows from scratch, so the old ones have to go first or the list would
    // grow with every index change.
    IntestacyControls::clear(m_rows);
    // The total and the breakdown both come from this one list, so they describe the same state of
    // the index.
    const QList<MatterSearchResult> matters = m_search.indexedMatters();
    const QList<FirmBreakdownEntry> entries = firmBreakdown(matters);
    if (entries.isEmpty()) {
        QLabel *empty = text(u"No matters indexed yet."_s, TypeToken::caption, ColorToken::secondary, m_body);
        QFont italic = empty->font();
        italic.setItalic(true);
        empty->setFont(italic);
        m_rows->addWidget(empty);
        return;
    }
    m_rows->addWidget(text(QString::number(activeMatterCount(matters)) + u" matters on file"_s, TypeToken::caption,
                           ColorToken::secondary, m_body));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with its own size; it takes the caption size here to match the
    // text beside it.
    mono.setPointSizeF(DesignTokens::font(TypeToken::caption, font()).pointSizeF());
    for (const FirmBreakdownEntry &entry : entries) {
        auto *row = new QWidget(m_body);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(QMargins());
        line->setSpacing(DesignTokens::spacing(SpaceToken::space075));
        line->addWidget(text(entry.matterType, TypeToken::caption, ColorToken::primary, row));
        line->addStretch(1);
        QLabel *count = text(QString::number(entry.count), TypeToken::caption, ColorToken::secondary, row);
        count->setFont(mono);
        line->addWidget(count);
        QLabel *share = text(QString::number(entry.percent) + u'%', TypeToken::caption, ColorToken::secondary, row);
        share->setFont(mono);
        share->setEnabled(false);
        share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Every row reserves the width of "100%" plus a gap, so the counts end at the same place
        // whether the share is 7% or 45%.
        share->setFixedWidth(QFontMetrics(mono).horizontalAdvance(u"100%"_s)
                             + DesignTokens::spacing(SpaceToken::space100));
        line->addWidget(share);
        // A row of 4 matters at 40% is named "type|4|40%". lines() returns this name as it stands,
        // so changing the format changes its result too.
        row->setAccessibleName(entry.matterType + u'|' + QString::number(entry.count) + u'|'
                               + QString::number(entry.percent) + u'%');
        m_rows->addWidget(row);
    }
}

QStringList ReferenceFirmDataCard::lines() const
{
    QStringList shown;
    // The order is the layout's own, top to bottom. Plain labels give their text and row widgets
    // their accessible name; an item without a widget is passed over.
    for (int index = 0; index < m_rows->count(); ++index) {
        QWidget *widget = m_rows->itemAt(index)->widget();
        if (auto *label = qobject_cast<QLabel *>(widget))
            shown.append(label->text());
        else if (widget)
            shown.append(widget->accessibleName());
    }
    return shown;
}
