/*
 * Shows one of three panels built side by side in the constructor: a folder chooser, a spinner, or
 * a summary of the loaded matter. The model's change signals all lead to refresh(), which asks
 * contentFor() which panel applies, switches visibility and, for the summary, has fillSummary()
 * rebuild the rows. Clicks travel the other way: choosing a folder goes to the model, while
 * editing details goes to the callbacks the owner passed in. The summary may be filled only while
 * the model holds metadata, and contentFor() is what guarantees that.
 */
#include "ui/documents/LoadMatterStep.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "records/MatterMetadata.h"
#include "ui/design/BusySpinner.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/SymbolLabel.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/documents/PreviewStyle.h"
#include "ui/documents/model/NewDocumentViewModel.h"
#include "ui/screen/ScreenContext.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLayoutItem>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Passing the owner to the layout installs it there, so the owner deletes it and callers keep only
// a borrowed pointer. Margins are zero because the surrounding column already sets the position.
QVBoxLayout *centredColumn(QWidget *owner, SpaceToken spacing)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(spacing));
    column->setAlignment(Qt::AlignCenter);
    return column;
}

} // namespace

// The model is kept by reference and must outlive this widget. The screen context is not stored:
// the constructor uses it just to hand the address of its control registry to the two registered
// buttons.
LoadMatterStep::LoadMatterStep(NewDocumentViewModel &model, Actions actions, const ScreenContext &screen,
                               QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});

    // All three panels share one column and stay alive for the widget's whole life. Qt layouts
    // give hidden widgets no room, so switching visibility is enough to swap them.
    m_chooser = new QWidget(this);
    QVBoxLayout *chooser = centredColumn(m_chooser, SpaceToken::space250);
    chooser->addWidget(new SymbolLabel(QStringLiteral("folder.badge.questionmark"), TypeToken::displayLarge,
                                       ColorToken::secondary, m_chooser),
                       0, Qt::AlignHCenter);
    chooser->addWidget(new TintedLabel(QStringLiteral("Select Matter Folder"), TypeToken::title2, ColorToken::primary,
                                       m_chooser, 1.0, QFont::DemiBold),
                       0, Qt::AlignHCenter);
    auto *hint = new TintedLabel(QStringLiteral("Choose a matter folder created by Vellox Devoz to generate documents"),
                                 TypeToken::subheadline, ColorToken::secondary, m_chooser);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setMaximumWidth(DesignTokens::size(SizeToken::noticeCard));
    chooser->addWidget(hint, 0, Qt::AlignHCenter);
    m_choose = PreviewStyle::symbolButton(QStringLiteral("Choose Folder"), QStringLiteral("folder"), m_chooser);
    m_choose->setMinimumWidth(DesignTokens::size(SizeToken::promptButton));
    m_choose->setAccessibleDescription(
        QStringLiteral("Choose a matter folder created by Vellox Devoz to generate documents"));
    chooser->addWidget(m_choose, 0, Qt::AlignHCenter);
    connect(m_choose, &QPushButton::clicked, this, [this] { m_model.selectMatterFolder(); });
    // The registered action calls the model itself instead of m_choose->click(), so it does not
    // pass through the clicked signal above.
    TestRegisteredModifier::attach(
        m_choose, QStringLiteral("newdoc.choose_folder"), TestControlKind::button,
        [this] { m_model.selectMatterFolder(); }, &screen.controls);
    column->addWidget(m_chooser);

    m_loading = new QWidget(this);
    QVBoxLayout *loading = centredColumn(m_loading, SpaceToken::space200);
    loading->addWidget(new BusySpinner(DesignTokens::spacing(SpaceToken::space400), m_loading), 0, Qt::AlignHCenter);
    loading->addWidget(
        new TintedLabel(QStringLiteral("Loading matter…"), TypeToken::title3, ColorToken::secondary, m_loading), 0,
        Qt::AlignHCenter);
    m_loading->setAccessibleName(QStringLiteral("Loading matter, please wait"));
    column->addWidget(m_loading);

    m_summary = new QWidget(this);
    QVBoxLayout *summary = centredColumn(m_summary, SpaceToken::space200);
    summary->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle.fill"), TypeToken::displayLarge,
                                       ColorToken::systemGreen, m_summary),
                       0, Qt::AlignHCenter);
    summary->addWidget(new TintedLabel(QStringLiteral("Matter Loaded"), TypeToken::title2, ColorToken::primary,
                                       m_summary, 1.0, QFont::DemiBold),
                       0, Qt::AlignHCenter);
    auto *details = new RoundedBox(ColorToken::controlBackground, 1.0, m_summary);
    details->setAccessibleName(QStringLiteral("Matter details"));
    details->setMaximumWidth(DesignTokens::size(SizeToken::detailsBox));
    details->setMinimumWidth(DesignTokens::size(SizeToken::detailsBoxMinimum));
    // This layout is installed on the details box, which is how fillSummary() later finds the
    // parent for its labels through m_rows->parentWidget().
    m_rows = new QVBoxLayout(details);
    m_rows->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_rows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    summary->addWidget(details, 0, Qt::AlignHCenter);
    m_editDetails = PreviewStyle::symbolButton(QStringLiteral("Edit Details"), QStringLiteral("doc.text"), m_summary);
    m_editDetails->setToolTip(QStringLiteral("Update matter variables before generating documents"));
    m_editDetails->setAccessibleDescription(m_editDetails->toolTip());
    summary->addWidget(m_editDetails, 0, Qt::AlignHCenter);
    // The folder is read at click time, not captured, so the action gets the current one. Both
    // checks are needed: dereferencing an empty optional is undefined, and calling an empty
    // std::function throws.
    connect(m_editDetails, &QPushButton::clicked, this, [this] {
        if (m_model.state().matterFolder() && m_actions.editDetails)
            m_actions.editDetails(*m_model.state().matterFolder());
    });
    TestRegisteredModifier::attach(
        m_editDetails, QStringLiteral("newdoc.edit_matter_details"), TestControlKind::button,
        [this] {
            if (m_model.state().matterFolder() && m_actions.editDetailsNow)
                m_actions.editDetailsNow(*m_model.state().matterFolder());
        },
        &screen.controls);
    column->addWidget(m_summary);

    // These four signals and isProcessingChanged cover what contentFor() and fillSummary() read. A
    // new model value used there needs its signal connected here too, or the panel will go stale.
    for (auto signal : {&NewDocumentState::matterMetadataChanged, &NewDocumentState::matterFolderChanged,
                        &NewDocumentState::errorMessageChanged, &NewDocumentState::matterContextChanged})
        connect(&model.state(), signal, this, &LoadMatterStep::refresh);
    connect(&model, &NewDocumentViewModel::isProcessingChanged, this, &LoadMatterStep::refresh);
    // The signals report changes alone, so the state the model already has must be applied once by
    // hand.
    refresh();
}

// The order of the tests decides the result. Metadata comes first, so a loaded matter keeps its
// summary even while the model is processing. With a folder set, no metadata and nothing running,
// an error message leads back to the chooser so another folder can be picked; without an error the
// spinner shows.
LoadMatterStep::Content LoadMatterStep::contentFor(const NewDocumentViewModel &model)
{
    if (model.state().matterMetadata())
        return Content::summary;
    if (model.isProcessing())
        return Content::loading;
    if (!model.state().matterFolder())
        return Content::chooser;
    // A folder whose load has not finished (or not started) yet, unless the last load failed.
    return model.state().errorMessage() ? Content::chooser : Content::loading;
}

// Holds the rows from the last fill. It is empty until a summary has been shown, and it keeps its
// old content when another panel takes over.
QStringList LoadMatterStep::summaryRows() const
{
    return m_summaryRows;
}

// Safe to run repeatedly: one load can emit several of the connected signals, and each run derives
// everything again from the model.
void LoadMatterStep::refresh()
{
    m_content = contentFor(m_model);
    m_chooser->setVisible(m_content == Content::chooser);
    m_loading->setVisible(m_content == Content::loading);
    m_summary->setVisible(m_content == Content::summary);
    m_choose->setEnabled(!m_model.isProcessing());
    // Metadata can be present without a folder, and editing needs the folder, so the button has
    // its own condition inside the summary panel.
    m_editDetails->setVisible(m_model.state().matterFolder().has_value());
    if (m_content == Content::summary)
        fillSummary();
}

void LoadMatterStep::fillSummary()
{
    // takeAt() hands ownership to the caller, so each item is deleted here. The labels belong to
    // the details box, not to the row layout, and would stay on screen if just the layout went.
    // The stretch has no widget, and deleting its null pointer does nothing.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *part = row->takeAt(0)) {
                delete part->widget();
                delete part;
            }
        }
        delete item;
    }
    // Dereferenced without a check, so this method may run only when contentFor() has returned
    // summary.
    const MatterMetadata &metadata = *m_model.state().matterMetadata();
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Matter Number"), metadata.matterNumber},
        {QStringLiteral("Matter Title"), metadata.matterTitle},
        {QStringLiteral("Matter Type"), metadata.matterType},
        {QStringLiteral("Created"), QLocale().toString(metadata.createdDate.date(), QStringLiteral("d MMM yyyy"))},
    };
    // The dotted name is looked up as one key, not as a path through nested objects. A missing or
    // non-string value leaves the Client row out, while an empty string still gives a row.
    const QJsonValue client = m_model.state().matterContext().value(QStringLiteral("client.full_name"));
    if (client.isString())
        rows.append({QStringLiteral("Client"), client.toString()});
    m_summaryRows.clear();
    QWidget *box = m_rows->parentWidget();
    for (const auto &[label, value] : rows) {
        auto *row = new QHBoxLayout;
        auto *name = new TintedLabel(label, TypeToken::subheadline, ColorToken::secondary, box);
        auto *shown = new TintedLabel(value, TypeToken::subheadline, ColorToken::primary, box, 1.0, QFont::Medium);
        row->addWidget(name);
        row->addStretch(1);
        row->addWidget(shown);
        m_rows->addLayout(row);
        // Qt does not show children added to a parent that is already visible, so both labels are
        // shown explicitly when the rows are rebuilt on screen.
        name->show();
        shown->show();
        // Mirrors the row as plain text: label "Matter Type" with value "Lease" becomes "Matter
        // Type: Lease".
        m_summaryRows.append(label + QStringLiteral(": ") + value);
    }
    m_summary->setAccessibleName(QStringLiteral("Matter Loaded: ") + metadata.matterTitle);
}
