/*
 * Shows one row for each configurable folder and keeps the rows in step with the model. The
 * constructor lays out the form, folderRow() builds each row and stores its changeable parts in
 * m_rows under the root's number, and showFolders() later finds them there. Button presses go to
 * the model and don't touch the widgets; the rows are redrawn when the model emits foldersChanged.
 * All the rows have to be built before showFolders() first runs.
 */
#include "ui/settings/PathsPane.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/LineLimitedLabel.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/settings/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using Root = PathsPaneModel::Root;

// The most lines a folder's path takes, and the fewest characters a line of it holds.
constexpr int kPathLines = 4;
// Sets the path label's minimum width: with an average character of 7 pixels, the label can shrink
// to 70.
constexpr int kPathLeastCharacters = 10;

// These words become part of the automation identifiers made by controlId(), so changing one
// changes the identifiers of that row's controls. The switch has no default, which lets a compiler
// warn when a new root isn't handled; the empty result after it covers values outside the
// enumeration.
QString rootName(Root root)
{
    switch (root) {
    case Root::matters:
        return QStringLiteral("matters");
    case Root::finalised:
        return QStringLiteral("finalised");
    case Root::templates:
        return QStringLiteral("templates");
    }
    return {};
}
} // namespace

// The rows and the divider are created with the pane as parent, then handed to the form, which
// takes them over as it places them. The calls run in the order the sections appear from top to
// bottom, since each row lands in the section begun last.
PathsPane::PathsPane(PathsPaneModel *model, const ScreenContext &screen, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // Ties the model's lifetime to the pane, so the plain pointers to it held by the rows' button
    // handlers are good for as long as the rows exist.
    model->setParent(this);
    setObjectName(QStringLiteral("prefs.pane.paths"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(screen, this);
    column->addWidget(form);

    form->addTitle(QStringLiteral("Paths"), QStringLiteral("Configure where matters and templates are stored"));
    form->addSection(QStringLiteral("Matters"));
    form->addWidget(
        folderRow(Root::matters, QStringLiteral("Matters Root"), QStringLiteral("Choose matters directory"), screen));
    form->addCaption(QStringLiteral("New matter folders will be created in this location"));
    form->addSection(QStringLiteral("Finalised Matters"));
    form->addWidget(folderRow(Root::finalised, QStringLiteral("Finalised Folder"),
                              QStringLiteral("Choose finalised matters directory"), screen));
    form->addCaption(QStringLiteral(
        "Optional. Matters you've moved here stay searchable and openable and can still generate documents \u2014 "
        "they're marked \u201cFinalised\u201d and hidden from the active list by default. Vellox never moves "
        "anything for you."));
    form->addSection(QStringLiteral("Templates"));
    form->addWidget(folderRow(Root::templates, QStringLiteral("Templates Root"),
                              QStringLiteral("Choose templates directory"), screen));
    form->addCaption(QStringLiteral("Matter type templates and precedents are stored here"));
    form->addWidget(horizontalDivider(this));
    form->addRow(model->validateOnStartup());
    form->addRow(model->expandFolders());
    // Comes after the last row, because the stretch it adds pushes everything before it to the top
    // of the pane.
    form->finish();

    connect(model, &PathsPaneModel::foldersChanged, this, &PathsPane::showFolders);
    // Fills the rows for the first time, without waiting for a signal. It uses each row's label,
    // badge and reveal button unchecked, so every root in kRoots needs its folderRow() call above.
    showFolders();
}

PathsPane::~PathsPane() = default;

// Joins prefix, root name and part with dots: Root::finalised with "clear" gives
// "prefs.paths.finalised.clear". The part is read as Latin-1, so keep it to plain ASCII.
QString PathsPane::controlId(Root root, const char *part)
{
    return QStringLiteral("prefs.paths.") + rootName(root) + QLatin1Char('.') + QLatin1String(part);
}

// Builds the row's widgets but leaves the path text empty and the visibility unset; showFolders()
// supplies both. The returned widget still has the pane as its parent until the form takes it.
QWidget *PathsPane::folderRow(Root root, const QString &label, const QString &chooseName, const ScreenContext &screen)
{
    auto *row = new QWidget(this);
    auto *line = SettingsForm::line(SpaceToken::space100);
    row->setLayout(line);
    auto *name = new QLabel(label, row);
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name);

    // The root's numeric value is the index, so the enumeration must run from 0 to 2 to fit the
    // three slots; at() throws for anything larger rather than writing outside the array.
    FolderRow &parts = m_rows.at(std::size_t(root));
    // A long path breaks where it must, even inside a folder's name, so the row fits the narrowest
    // window; past its lines it ends with "…" and shows whole as its tooltip.
    parts.path = new LineLimitedLabel(QString(), kPathLines, row);
    parts.path->setMinimumWidth(parts.path->fontMetrics().averageCharWidth() * kPathLeastCharacters);
    parts.path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    parts.path->setObjectName(controlId(root, "path"));
    TextStyles::setForeground(parts.path, DesignTokens::color(ColorToken::secondary));
    // The stretch factor of 1 gives the path all the spare width, which keeps the badge and
    // buttons at the right edge.
    line->addWidget(parts.path, 1);

    parts.missing = new StatusBadge({StatusBadge::Kind::warning, QStringLiteral("Not found")}, row);
    parts.missing->setObjectName(controlId(root, "not_found"));
    parts.missing->setToolTip(
        QStringLiteral("This folder no longer exists at the configured location \u2014 choose it again."));
    line->addWidget(parts.missing);

    parts.reveal = new QPushButton(row);
    parts.reveal->setFlat(true);
    // Inside a dialog a push button is auto-default unless told otherwise and could then answer
    // Enter; the row's other buttons are set the same way.
    parts.reveal->setAutoDefault(false);
    parts.reveal->setIcon(SymbolIcons::icon(QStringLiteral("magnifyingglass")));
    parts.reveal->setToolTip(QStringLiteral("Show in Files"));
    parts.reveal->setAccessibleName(QStringLiteral("Show in Files"));
    // The same action is given twice, once for automation and once for a real click. Both capture
    // the model and root by value, since the parameters are gone by the time either runs.
    TestRegisteredModifier::attach(
        parts.reveal, controlId(root, "reveal"), TestControlKind::button,
        [model = m_model, root] { model->reveal(root); }, &screen.controls);
    connect(parts.reveal, &QPushButton::clicked, m_model, [model = m_model, root] { model->reveal(root); });
    line->addWidget(parts.reveal);

    // For the other two roots parts.clear stays null, and showFolders() checks for that before
    // using it.
    if (root == Root::finalised) {
        parts.clear = new QPushButton(QStringLiteral("Clear"), row);
        parts.clear->setAutoDefault(false);
        parts.clear->setAccessibleName(QStringLiteral("Clear finalised matters folder"));
        TestRegisteredModifier::attach(
            parts.clear, controlId(root, "clear"), TestControlKind::button,
            [model = m_model] { model->clearFinalised(); }, &screen.controls);
        connect(parts.clear, &QPushButton::clicked, m_model, &PathsPaneModel::clearFinalised);
        line->addWidget(parts.clear);
    }

    auto *choose = new QPushButton(QStringLiteral("Choose..."), row);
    choose->setAutoDefault(false);
    choose->setAccessibleName(chooseName);
    TestRegisteredModifier::attach(
        choose, controlId(root, "choose"), TestControlKind::button, [model = m_model, root] { model->choose(root); },
        &screen.controls);
    connect(choose, &QPushButton::clicked, m_model, [model = m_model, root] { model->choose(root); });
    line->addWidget(choose);
    return row;
}

// Sets text and visibility together from the model's current state. An empty path reads "Not set"
// and hides the badge, the reveal button and "Clear". A path whose folder is gone keeps its text
// and buttons and gains the badge.
void PathsPane::showFolders()
{
    for (Root root : PathsPaneModel::kRoots) {
        FolderRow &parts = m_rows.at(std::size_t(root));
        const QString path = m_model->path(root);
        parts.path->setFullText(path.isEmpty() ? QStringLiteral("Not set") : path);
        // The emptiness test comes first, so a folder that was never chosen isn't reported as
        // missing.
        parts.missing->setVisible(!path.isEmpty() && m_model->isMissing(root));
        parts.reveal->setVisible(!path.isEmpty());
        if (parts.clear)
            parts.clear->setVisible(!path.isEmpty());
    }
}

// Asks the model to look again, because folders can be moved or deleted outside the program while
// the pane is hidden. The rows themselves change through foldersChanged, not here.
void PathsPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->refresh();
}
