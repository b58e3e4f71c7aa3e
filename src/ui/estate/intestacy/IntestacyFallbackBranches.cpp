/*
 * Builds the groups of relatives who may take without a surviving spouse, from parents down to
 * aunts and uncles. Parents and grandparents are fixed rows made here: a tick records the person,
 * and edits go through the fallback editor to the model. The signals for those two groups lead
 * back to refresh(), which sets each row from its recorded entry. Siblings, aunts and uncles are
 * left to views of their own that work on the same model.
 */
#include "ui/estate/intestacy/IntestacyFallbackBranches.h"

#include "ui/design/DesignTokens.h"
#include "ui/estate/intestacy/IntestacyAuntsUnclesView.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/intestacy/IntestacyIssueTreeView.h"
#include "ui/estate/intestacy/IntestacySectionCaption.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace IntestacyControls;
using Relative = IntestacyFallbackEditor::Relative;

IntestacyFallbackBranches::IntestacyFallbackBranches(IntestacyDistributionViewModel &model,
                                                     TestControlRegistry &controls, const MotionPreference &motion,
                                                     QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(model), m_controls(controls)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    column->addWidget(section(u"PARENTS"_s, u"s 128"_s, u"Take when there is no spouse and no issue."_s,
                              relativeRows({Relative::mother, Relative::father}, u"intestacy.parent"_s)));
    // Siblings and their children are edited with the same tree view as the issue, rooted at the
    // siblings. No spouse choices are passed, and the id prefix keeps these controls apart from
    // those of the issue.
    column->addWidget(
        section(u"SIBLINGS"_s, u"s 129"_s,
                u"Take when no spouse, issue or parent survives; a predeceased sibling's children substitute."_s,
                new IntestacyIssueTreeView(model, IssueListAddress{IssueListAddress::Root::siblings, {}}, std::nullopt,
                                           {}, u"intestacy.siblings"_s, controls, motion, this)));
    column->addWidget(section(u"GRANDPARENTS"_s, u"s 130"_s,
                              u"Take when no spouse, issue, parent or sibling (or their issue) survives."_s,
                              relativeRows({Relative::paternalGrandfather, Relative::paternalGrandmother,
                                            Relative::maternalGrandfather, Relative::maternalGrandmother},
                                           u"intestacy.grandparent"_s)));
    column->addWidget(
        section(u"AUNTS & UNCLES"_s, u"s 131"_s,
                u"Take last before the State; first cousins substitute for a predeceased aunt or uncle."_s,
                new IntestacyAuntsUnclesView(model, controls, this)));

    // The rows exist by now, since relativeRows() ran while the sections were built. Either signal
    // refreshes the rows of both groups, as they share one list.
    connect(&m_model, &IntestacyDistributionViewModel::parentsChanged, this, &IntestacyFallbackBranches::refresh);
    connect(&m_model, &IntestacyDistributionViewModel::grandparentsChanged, this, &IntestacyFallbackBranches::refresh);
    refresh();
}

QWidget *IntestacyFallbackBranches::section(const QString &title, const QString &statute, const QString &caption,
                                            QWidget *controls)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *header = new QHBoxLayout;
    header->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    header->addWidget(new IntestacySectionCaption(title, box));
    header->addWidget(note(statute, TypeToken::caption, box));
    header->addStretch();
    column->addLayout(header);
    column->addWidget(note(caption, TypeToken::caption, box));
    // The editors are made with this view as parent or none closer, so they are moved into the box
    // to live and hide with their section.
    controls->setParent(box);
    column->addWidget(controls);
    return box;
}

QWidget *IntestacyFallbackBranches::relativeRows(std::initializer_list<Relative> relatives, const QString &ids)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    int number = 0;
    for (const Relative relative : relatives) {
        const QString label = IntestacyFallbackEditor::label(relative);
        // Numbered by place in the list: the mother's tick box becomes intestacy.parent.0.recorded
        // and the father's intestacy.parent.1.recorded. Reordering the relatives would therefore
        // change the ids.
        const QString prefix = ids + u".%1."_s.arg(number++);
        RelativeRow row{relative};
        row.toggle = new QCheckBox(label, box);
        // Invoking goes through click(), so toggled is raised and the editor is told just as after
        // a user's click.
        registerControl(row.toggle, prefix + u"recorded"_s, TestControlKind::button, m_controls,
                        [toggle = row.toggle] { toggle->click(); });
        // The details aren't opened here: refresh() does that when the model reports the change,
        // so the row follows what is recorded and not the tick itself.
        connect(row.toggle, &QCheckBox::toggled, this,
                [this, relative](bool on) { m_editor.setRecorded(relative, on); });
        column->addWidget(row.toggle);

        row.details = new QWidget(box);
        auto *details = new QHBoxLayout(row.details);
        details->setContentsMargins(DesignTokens::spacing(SpaceToken::space200), 0, 0, 0);
        details->setSpacing(DesignTokens::spacing(SpaceToken::space150));
        row.name = new QLineEdit(row.details);
        row.name->setPlaceholderText(u"Name"_s);
        row.name->setAccessibleDescription(label + u" name"_s);
        row.name->setMaximumWidth(fontMetrics().averageCharWidth() * 32);
        // The callbacks capture the relative and not a row number, so they don't depend on the
        // order of m_rows.
        connect(row.name, &QLineEdit::textEdited, this,
                [this, relative](const QString &text) { m_editor.setName(relative, text); });
        row.survived = new QCheckBox(u"Survived 30 days"_s, row.details);
        connect(row.survived, &QCheckBox::toggled, this,
                [this, relative](bool on) { m_editor.setSurvivedThirtyDays(relative, on); });
        row.disclaimed = new QCheckBox(u"Disclaimed"_s, row.details);
        connect(row.disclaimed, &QCheckBox::toggled, this,
                [this, relative](bool on) { m_editor.setDisclaimed(relative, on); });
        details->addWidget(row.name);
        details->addWidget(row.survived);
        details->addWidget(row.disclaimed);
        details->addStretch();
        column->addWidget(row.details);
        // The row points to widgets that the box owns. Both calls append to this list, which ends
        // with six rows: two parents and four grandparents.
        m_rows.append(row);
    }
    return box;
}

void IntestacyFallbackBranches::refresh()
{
    for (const RelativeRow &row : std::as_const(m_rows)) {
        const auto entry = m_editor.relative(row.relative);
        // The tick stands for the presence of an entry. Its signal is blocked, since toggled would
        // call setRecorded() while the model's state is only being shown.
        syncChecked(row.toggle, entry.has_value());
        row.details->setVisible(entry.has_value());
        syncText(row.name, entry ? entry->person.displayName : QString());
        // Without an entry the hidden controls are still reset, to survived and not disclaimed and
        // with an empty name above, so that nothing of an earlier entry lingers in them.
        syncChecked(row.survived, entry ? entry->status.survivedThirtyDays : true);
        syncChecked(row.disclaimed, entry && entry->status.disclaimed);
    }
}
