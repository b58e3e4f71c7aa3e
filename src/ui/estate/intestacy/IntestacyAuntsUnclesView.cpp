/*
 * Edits the aunts and uncles, and the cousins under predeceased ones, as rows of widgets built
 * from the model. Input goes through the fallback editor to the model, whose change signals lead
 * back to refresh(). There a snapshot of the list's structure decides between building the rows
 * anew and merely updating the name fields. The row callbacks hold positions, so they are right
 * only while the rows match the model's order; a changed structure therefore replaces all rows.
 */
#include "ui/estate/intestacy/IntestacyAuntsUnclesView.h"

#include "estatelib/AuntUncleLine.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TextStyles.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace IntestacyControls;

IntestacyAuntsUnclesView::IntestacyAuntsUnclesView(IntestacyDistributionViewModel &model, TestControlRegistry &controls,
                                                   QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(model), m_controls(controls)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    column->addLayout(m_lines);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *living = new QPushButton(u"Add living aunt/uncle"_s, this);
    // Registered with the same action that the click runs, so that invoking the control through
    // the registry adds a line in the same way.
    registerControl(living, u"intestacy.add_living_aunt_uncle"_s, TestControlKind::button, controls,
                    [this] { m_editor.addAuntUncle(true); });
    connect(living, &QPushButton::clicked, this, [this] { m_editor.addAuntUncle(true); });
    auto *predeceased = new QPushButton(u"Add predeceased aunt/uncle"_s, this);
    registerControl(predeceased, u"intestacy.add_predeceased_aunt_uncle"_s, TestControlKind::button, controls,
                    [this] { m_editor.addAuntUncle(false); });
    connect(predeceased, &QPushButton::clicked, this, [this] { m_editor.addAuntUncle(false); });
    buttons->addWidget(living);
    buttons->addWidget(predeceased);
    buttons->addStretch();
    column->addLayout(buttons);

    connect(&m_model, &IntestacyDistributionViewModel::auntsUnclesChanged, this, &IntestacyAuntsUnclesView::refresh);
    connect(&m_model, &IntestacyDistributionViewModel::peopleChanged, this, &IntestacyAuntsUnclesView::refresh);
    refresh();
}

void IntestacyAuntsUnclesView::refresh()
{
    const QList<AuntUncleLine> &lines = m_model.auntsUncles();
    // The structure without the names: a line with two cousins becomes its id and two empty
    // strings. Adding a cousin gives four entries instead of three and so rebuilds, while typing a
    // name leaves the shape equal and keeps the field being typed in.
    QList<QList<QString>> shape;
    for (const AuntUncleLine &line : lines) {
        QList<QString> entry{line.person.id.raw.toString()};
        for (qsizetype i = 0; i < line.firstCousins.size(); ++i)
            entry.append(QString());
        shape.append(entry);
    }
    // The registry menu lists every person, so it is built again when the registry grows.
    if (shape != m_shape || m_model.people().size() != m_registrySize) {
        // Stored before building, so that the next refresh compares with what the rows now show.
        // The registry size starts at -1, which no list has, so the first refresh builds in any
        // case.
        m_shape = shape;
        m_registrySize = m_model.people().size();
        rebuild();
    }
    // Fields and model lines are walked by the same index; the size checks stop at the shorter of
    // the two.
    for (qsizetype i = 0; i < lines.size() && i < m_lineNames.size(); ++i) {
        syncText(m_lineNames.at(i), lines.at(i).person.displayName);
        for (qsizetype c = 0; c < lines.at(i).firstCousins.size() && c < m_cousinNames.at(i).size(); ++c)
            syncText(m_cousinNames.at(i).at(c), lines.at(i).firstCousins.at(c).person.displayName);
    }
}

void IntestacyAuntsUnclesView::rebuild()
{
    // The old widgets are deleted later, but the pointers to them are dropped now, so that
    // refresh() can't write to fields on their way out.
    clear(m_lines);
    m_lineNames.clear();
    m_cousinNames.clear();
    for (qsizetype i = 0; i < m_model.auntsUncles().size(); ++i)
        m_lines->addWidget(makeLine(i));
}

// Builds the row of the line at `index` and appends its fields to the two parallel lists, so it
// must be called in ascending order from 0 after both were emptied, as rebuild() does. The names
// stay blank here; refresh() fills them right after.
QWidget *IntestacyAuntsUnclesView::makeLine(qsizetype index)
{
    const AuntUncleLine line = m_model.auntsUncles().at(index);
    const int fieldWidth = fontMetrics().averageCharWidth() * 32;
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *first = new QHBoxLayout;
    first->addWidget(note(line.alive ? u"Aunt/Uncle"_s : u"Predeceased aunt/uncle"_s, TypeToken::caption, box));
    auto *name = new QLineEdit(box);
    name->setPlaceholderText(u"Name"_s);
    name->setMaximumWidth(fieldWidth);
    name->setAccessibleDescription(line.alive ? u"Aunt or uncle name"_s : u"Predeceased aunt or uncle name"_s);
    registerControl(name, u"intestacy.aunt_uncle.%1.name"_s.arg(index), TestControlKind::textField, m_controls);
    // textEdited comes from typing and not from setText(), so filling the field in refresh()
    // doesn't write back to the model.
    connect(name, &QLineEdit::textEdited, this,
            [this, index](const QString &text) { m_editor.setAuntUncleName(index, text); });
    first->addWidget(name);
    QToolButton *remove = removeButton(u"aunt or uncle"_s, box);
    connect(remove, &QToolButton::clicked, this, [this, index] { m_editor.removeAuntUncle(index); });
    first->addWidget(remove);
    first->addStretch();
    column->addLayout(first);
    m_lineNames.append(name);
    // A living line gets an entry too, though it stays empty: without it the cousin fields of
    // later lines would sit one index too low.
    m_cousinNames.append(QList<QLineEdit *>());
    if (line.alive)
        return box;

    auto *cousins = new QWidget(box);
    auto *cousinColumn = new QVBoxLayout(cousins);
    cousinColumn->setContentsMargins(DesignTokens::spacing(SpaceToken::space200), 0, 0, 0);
    cousinColumn->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    cousinColumn->addWidget(note(u"First cousins (s 131(3) substitution):"_s, TypeToken::caption, cousins));
    for (qsizetype c = 0; c < line.firstCousins.size(); ++c) {
        auto *row = new QHBoxLayout;
        auto *cousinName = new QLineEdit(cousins);
        cousinName->setPlaceholderText(u"Cousin name"_s);
        cousinName->setAccessibleDescription(u"Cousin name"_s);
        cousinName->setMaximumWidth(fieldWidth);
        // Both positions are fixed in the callback: the second cousin of the first line is edited
        // as (0, 1). If the first cousin is removed, the shape shortens and the rebuilt row is
        // bound to (0, 0).
        connect(cousinName, &QLineEdit::textEdited, this,
                [this, index, c](const QString &text) { m_editor.setCousinName(index, c, text); });
        QToolButton *removeCousin = removeButton(u"cousin"_s, cousins);
        connect(removeCousin, &QToolButton::clicked, this, [this, index, c] { m_editor.removeCousin(index, c); });
        row->addWidget(cousinName);
        row->addWidget(removeCousin);
        row->addStretch();
        cousinColumn->addLayout(row);
        m_cousinNames.last().append(cousinName);
    }
    auto *add = new QHBoxLayout;
    add->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    auto *addCousin = new QPushButton(u"Add cousin"_s, cousins);
    connect(addCousin, &QPushButton::clicked, this, [this, index] { m_editor.addNewCousin(index); });
    add->addWidget(addCousin);
    // With nobody in the registry the menu would be empty, so the button is left out.
    if (!m_model.people().isEmpty()) {
        auto *fromRegistry = new QPushButton(u"Add cousin from registry\u2026"_s, cousins);
        auto *menu = new QMenu(fromRegistry);
        for (const Person &person : m_model.people()) {
            const QString title = person.displayName.isEmpty() ? u"Unnamed person"_s : person.displayName;
            // The person is captured by value, so the action doesn't depend on the model's list
            // keeping it in place.
            menu->addAction(TextStyles::asWritten(title), this,
                            [this, person, index] { m_editor.addCousin(person, index); });
        }
        fromRegistry->setMenu(menu);
        add->addWidget(fromRegistry);
    }
    add->addStretch();
    cousinColumn->addLayout(add);
    column->addWidget(cousins);
    return box;
}
