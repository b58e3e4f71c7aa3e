#include "ui/estate/intestacy/IntestacyIssueTreeView.h"

#include "ui/design/DesignTokens.h"
#include "ui/estate/intestacy/IntestacyControls.h"
#include "ui/estate/intestacy/IntestacyReveal.h"
#include "ui/estate/intestacy/IntestacySectionCaption.h"
#include "ui/estate/model/IntestacyDistributionViewModel.h"
#include "ui/estate/model/IntestacyNameText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace IntestacyControls;

IntestacyIssueTreeView::IntestacyIssueTreeView(IntestacyDistributionViewModel &model, IssueListAddress address,
                                               const std::optional<QString> &title,
                                               QList<SpouseEntry> otherParentChoices, QString idPrefix,
                                               TestControlRegistry &controls, const MotionPreference &motion,
                                               QWidget *parent)
    : QWidget(parent), m_model(model), m_editor(model), m_address(std::move(address)),
      m_choices(std::move(otherParentChoices)), m_idPrefix(std::move(idPrefix)), m_controls(controls), m_motion(motion),
      m_moves(new IntestacyMotion(this, motion))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    if (title)
        column->addWidget(new IntestacySectionCaption(*title, this));
    auto *rows = new QVBoxLayout;
    rows->setSpacing(DesignTokens::spacing(SpaceToken::space075));
    column->addLayout(rows);
    m_rows.emplace(rows, *m_moves);

    m_addRow = new QWidget(this);
    auto *addRow = new QHBoxLayout(m_addRow);
    addRow->setContentsMargins(QMargins());
    m_name = new QLineEdit(m_addRow);
    registerControl(m_name, m_idPrefix + u".name"_s, TestControlKind::textField, controls);
    m_add = new QPushButton(u"Add"_s, m_addRow);
    registerControl(m_add, m_idPrefix + u".add"_s, TestControlKind::button, controls, [this] { commitPendingAdd(); });
    auto *cancel = new QPushButton(u"Cancel"_s, m_addRow);
    addRow->addWidget(m_name, 1);
    addRow->addWidget(m_add);
    addRow->addWidget(cancel);
    connect(m_name, &QLineEdit::returnPressed, this, &IntestacyIssueTreeView::commitPendingAdd);
    connect(m_name, &QLineEdit::textChanged, this, &IntestacyIssueTreeView::refresh);
    connect(m_add, &QPushButton::clicked, this, &IntestacyIssueTreeView::commitPendingAdd);
    connect(cancel, &QPushButton::clicked, this, &IntestacyIssueTreeView::cancelAddRow);
    m_addRow->hide();
    column->addWidget(m_addRow);
    m_addReveal = new IntestacyReveal(m_addRow, *m_moves);

    auto *buttons = new QHBoxLayout;
    m_addAlive = new QPushButton(u"Add alive child"_s, this);
    registerControl(m_addAlive, m_idPrefix + u".add_alive_child"_s, TestControlKind::button, controls,
                    [this] { openAddRow(IntestacyIssueTreeEditor::AddKind::alive); });
    connect(m_addAlive, &QPushButton::clicked, this, [this] { openAddRow(IntestacyIssueTreeEditor::AddKind::alive); });
    m_addPredeceased = new QPushButton(u"Add predeceased line"_s, this);
    registerControl(m_addPredeceased, m_idPrefix + u".add_predeceased"_s, TestControlKind::button, controls,
                    [this] { openAddRow(IntestacyIssueTreeEditor::AddKind::predeceased); });
    connect(m_addPredeceased, &QPushButton::clicked, this,
            [this] { openAddRow(IntestacyIssueTreeEditor::AddKind::predeceased); });
    buttons->addWidget(m_addAlive);
    buttons->addWidget(m_addPredeceased);
    buttons->addStretch();
    column->addLayout(buttons);

    const auto changed = m_address.root == IssueListAddress::Root::issue
        ? &IntestacyDistributionViewModel::issueChanged
        : &IntestacyDistributionViewModel::siblingsChanged;
    connect(&m_model, changed, this, &IntestacyIssueTreeView::refresh);
    refresh();
}

void IntestacyIssueTreeView::openAddRow(IntestacyIssueTreeEditor::AddKind kind)
{
    m_pending = kind;
    m_name->setPlaceholderText(kind == IntestacyIssueTreeEditor::AddKind::predeceased ? u"Predeceased person's name"_s
                                                                                      : u"Child's name"_s);
    m_addReveal->setShown(true);
    m_name->setFocus(Qt::OtherFocusReason);
    refresh();
}

void IntestacyIssueTreeView::commitPendingAdd()
{
    if (!m_pending || !m_editor.addLine(m_address, *m_pending, m_name->text(), m_choices))
        return;
    cancelAddRow();
}

void IntestacyIssueTreeView::cancelAddRow()
{
    m_pending.reset();
    // The row folds away as it was, with the name typed.
    m_addReveal->setShown(false);
    m_name->clear();
    refresh();
}

void IntestacyIssueTreeView::setOtherParentChoices(const QList<SpouseEntry> &choices)
{
    if (choices == m_choices)
        return;
    m_choices = choices;
    m_built = false;
    refresh();
}

void IntestacyIssueTreeView::refresh()
{
    const QList<IssueLine> lines = m_editor.lines(m_address);
    QList<RowKey> keys;
    for (const IssueLine &line : lines)
        keys.append(RowKey{line.kind, line.id, line.otherParent});
    if (!m_built || keys != m_rowKeys) {
        rebuildRows(lines);
        m_rowKeys = keys;
        m_built = true;
    }
    for (const auto &[id, toggle] : std::as_const(m_survival)) {
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [&id](const IssueLine &candidate) {
            return candidate.kind == IssueLine::Kind::alive && candidate.id == id;
        });
        syncChecked(toggle, line == lines.cend() || line->status.survivedThirtyDays);
    }
    const bool adding = m_pending.has_value();
    m_addAlive->setEnabled(!adding);
    m_addPredeceased->setEnabled(!adding);
    m_add->setEnabled(!IntestacyNameText::trimmed(m_name->text()).isEmpty());
}

void IntestacyIssueTreeView::rebuildRows(const QList<IssueLine> &lines)
{
    // A row is the line's person; stillborn lines, who have none, are told apart by their place.
    QStringList keys;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IssueLine &line = lines.at(i);
        keys.append(line.kind == IssueLine::Kind::stillborn ? u"stillborn %1"_s.arg(i)
                                                            : line.id.raw.toString(QUuid::WithoutBraces));
    }
    m_survival.clear();
    m_rows->rebuild(keys, [&](qsizetype i) { return makeRow(lines.at(i), i); });
}

QWidget *IntestacyIssueTreeView::makeRow(const IssueLine &line, qsizetype position)
{
    auto *row = new QWidget(this);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(QMargins());
    column->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *first = new QHBoxLayout;
    column->addLayout(first);
    const QString name = m_editor.displayName(line);
    const QString prefix = m_idPrefix + u".line.%1."_s.arg(position);
    const auto addName = [&] {
        auto *label = new QLabel(name, row);
        label->setTextFormat(Qt::PlainText);
        first->addWidget(label);
    };
    const auto addRemove = [&] {
        first->addStretch();
        QToolButton *remove = removeButton(name, row);
        registerControl(remove, prefix + u"remove"_s, TestControlKind::button, m_controls,
                        [remove] { remove->click(); });
        connect(remove, &QToolButton::clicked, this, [this, id = line.id] { m_editor.removeLine(m_address, id); });
        first->addWidget(remove);
    };
    switch (line.kind) {
    case IssueLine::Kind::alive: {
        addName();
        first->addWidget(note(u"Alive"_s, TypeToken::caption, row));
        auto *survived = new QCheckBox(u"Survived 30 days"_s, row);
        registerControl(survived, prefix + u"survived"_s, TestControlKind::button, m_controls,
                        [survived] { survived->click(); });
        connect(survived, &QCheckBox::toggled, this,
                [this, id = line.id](bool on) { m_editor.setSurvivedThirtyDays(m_address, id, on); });
        m_survival.append({line.id, survived});
        first->addWidget(survived);
        addRemove();
        if (QWidget *control = otherParentControl(line, row, prefix + u"other_parent"_s))
            column->addWidget(control);
        break;
    }
    case IssueLine::Kind::predeceased: {
        addName();
        first->addWidget(note(u"Predeceased"_s, TypeToken::caption, row));
        addRemove();
        if (QWidget *control = otherParentControl(line, row, prefix + u"other_parent"_s))
            column->addWidget(control);
        column->addWidget(note(u"Descendants:"_s, TypeToken::caption, row));
        auto *nested = new IntestacyIssueTreeView(m_model, m_address.below(line.id), std::nullopt, m_choices,
                                                  prefix + u"descendants"_s, m_controls, m_motion, row);
        nested->setContentsMargins(DesignTokens::spacing(SpaceToken::space200), 0, 0, 0);
        column->addWidget(nested);
        break;
    }
    case IssueLine::Kind::posthumous:
        addName();
        first->addWidget(note(u"Posthumous (s 107(1)(b))"_s, TypeToken::caption, row));
        first->addStretch();
        break;
    case IssueLine::Kind::stillborn:
        first->addWidget(note(u"Stillborn (recorded)"_s, TypeToken::caption, row));
        first->addStretch();
        break;
    }
    return row;
}

QWidget *IntestacyIssueTreeView::otherParentControl(const IssueLine &line, QWidget *parent, const QString &id)
{
    if (m_choices.isEmpty())
        return nullptr;
    const PersonID lineId = line.id;
    if (m_choices.size() == 1) {
        const SpouseEntry spouse = m_choices.first();
        auto *toggle = new QCheckBox(u"Other parent is "_s + m_editor.spouseName(spouse), parent);
        toggle->setFont(DesignTokens::font(TypeToken::caption, toggle->font()));
        toggle->setChecked(line.otherParent.isSpouse(spouse.id));
        registerControl(toggle, id, TestControlKind::button, m_controls, [toggle] { toggle->click(); });
        connect(toggle, &QCheckBox::toggled, this, [this, lineId, spouse](bool on) {
            m_editor.setOtherParent(m_address, lineId,
                                    on ? OtherParentRef::survivingSpouse(spouse.id) : OtherParentRef::other());
        });
        return toggle;
    }
    auto *picker = new QComboBox(parent);
    picker->setAccessibleName(u"Other parent"_s);
    picker->setFont(DesignTokens::font(TypeToken::caption, picker->font()));
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker->addItem(u"Other / earlier partner"_s);
    int current = 0;
    for (qsizetype i = 0; i < m_choices.size(); ++i) {
        picker->addItem(m_editor.spouseName(m_choices.at(i)));
        if (line.otherParent.isSpouse(m_choices.at(i).id))
            current = int(i) + 1;
    }
    picker->setCurrentIndex(current);
    registerControl(picker, id, TestControlKind::button, m_controls);
    connect(picker, &QComboBox::activated, this, [this, lineId](int chosen) {
        m_editor.setOtherParent(m_address, lineId,
                                chosen <= 0 ? OtherParentRef::other()
                                            : OtherParentRef::survivingSpouse(m_choices.at(chosen - 1).id));
    });
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(QMargins());
    row->addWidget(picker);
    row->addStretch();
    return holder;
}
