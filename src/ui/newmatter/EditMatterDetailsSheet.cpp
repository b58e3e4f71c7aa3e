/*
 * Builds the dialog's fixed parts once (title area, two banners, a stack of pages, footer buttons)
 * and from then on follows the model's signals. The first show starts the load; when its loading
 * flag changes, rebuildContent() shows the loading page or replaces the body with the form, the
 * no-template page or the failure page. Edits travel from the form into the model, and the model's
 * unsaved state comes back through refresh() to the badge and the buttons. Closing with unsaved
 * edits goes through a question, and m_leaving marks that the answer is settled, so reject() does
 * not ask again.
 */
#include "ui/newmatter/EditMatterDetailsSheet.h"

#include "foundation/concurrency/FutureContinuation.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/time/SharedFormatters.h"
#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/StatusDot.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/WizardBreadcrumb.h"
#include "ui/newmatter/NewMatterLook.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/forms/StandaloneFormView.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A row on orange at 10 %: a symbol and the text.
QWidget *banner(const QString &symbolName, QLabel *&label, QWidget *parent)
{
    // `label` is an out parameter: the caller's pointer is set to the text label, which starts
    // empty and is filled later by refreshBanners().
    auto *box = new QWidget(parent);
    // A plain child widget does not paint its Window colour by itself; without this the tint set
    // below would not show.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    QColor fill = DesignTokens::color(ColorToken::systemOrange);
    fill.setAlphaF(0.1);
    palette.setColor(QPalette::Window, fill);
    box->setPalette(palette);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    row->addWidget(NewMatterLook::symbol(symbolName, 14, DesignTokens::color(ColorToken::systemOrange), box));
    label = NewMatterLook::label(QString(), TypeToken::subheadline, ColorToken::primary, box, true);
    label->setWordWrap(true);
    // The stretch gives the text all spare width, so anything added to the row afterwards, such as
    // the error banner's dismiss button, ends up at the far edge.
    row->addWidget(label, 1);
    return box;
}

} // namespace

EditMatterDetailsSheet::EditMatterDetailsSheet(EditMatterDetailsViewModel *model, QString matterFolder,
                                               const ScreenContext &screen, QWidget *parent)
    : QDialog(parent), m_model(model), m_folder(std::move(matterFolder)), m_screen(screen)
{
    // Parenting the model to the sheet is how ownership is taken: it is destroyed with the sheet,
    // and m_model, a QPointer, reads null from then on.
    model->setParent(this);
    setObjectName(QStringLiteral("edit_matter"));
    setWindowTitle(tr("Edit Matter Details"));
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::editMatterDetails));
    resize(DesignTokens::sheetSize(SheetSizeToken::editMatterDetailsOpening));

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins({});
    sheet->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    header->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    header->addWidget(new WizardBreadcrumb(tr("Matters"), tr("Edit Details"), tr("Form"), {}, {}, this), 0,
                      Qt::AlignLeft);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    titleRow->addWidget(
        NewMatterLook::symbol(QStringLiteral("doc.text.fill"), 24, DesignTokens::color(ColorToken::accent), this), 0,
        Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    titles->addWidget(NewMatterLook::heading(tr("Edit Matter Details"), TypeToken::title2, this));
    m_subtitle = NewMatterLook::label(QString(), TypeToken::subheadline, ColorToken::secondary, this);
    titles->addWidget(m_subtitle);
    titleRow->addLayout(titles, 1);
    m_unsaved = new QWidget(this);
    auto *unsaved = new QHBoxLayout(m_unsaved);
    unsaved->setContentsMargins({});
    unsaved->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    unsaved->addWidget(new StatusDot(DesignTokens::color(ColorToken::systemOrange),
                                     QStringLiteral("exclamationmark.circle.fill"), 8, m_unsaved));
    unsaved->addWidget(
        NewMatterLook::label(tr("Unsaved Changes"), TypeToken::caption, ColorToken::systemOrange, m_unsaved));
    titleRow->addWidget(m_unsaved, 0, Qt::AlignTop);
    header->addLayout(titleRow);
    sheet->addLayout(header);

    m_lockBanner = banner(QStringLiteral("lock.fill"), m_lockText, this);
    sheet->addWidget(m_lockBanner);
    m_errorBanner = banner(QStringLiteral("exclamationmark.triangle.fill"), m_errorText, this);
    auto *closeError = new QToolButton(m_errorBanner);
    closeError->setAutoRaise(true);
    closeError->setAccessibleName(tr("Dismiss"));
    closeError->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("xmark.circle.fill"), 14, DesignTokens::color(ColorToken::secondary), devicePixelRatioF())));
    // The click only clears the model's error. Hiding the banner is left to refreshBanners(),
    // which runs on errorChanged, so banner and model cannot disagree.
    connect(closeError, &QToolButton::clicked, this, [this] { m_model->clearError(); });
    m_errorBanner->layout()->addWidget(closeError);
    sheet->addWidget(m_errorBanner);
    sheet->addWidget(horizontalDivider(this));

    // The loading page stays in the stack for the sheet's whole life, next to at most one body
    // page that rebuildContent() replaces. As the first page added it is also the current one
    // until a load has ended.
    m_content = new QStackedWidget(this);
    m_loading = new LoadingStateView(tr("Loading Matter"), tr("Loading matter details..."), screen.motion, m_content);
    m_content->addWidget(m_loading);
    sheet->addWidget(m_content, 1);
    sheet->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_cancel = new QPushButton(tr("Cancel"), this);
    // Push buttons in a dialog are auto-default: one that has the focus takes over Return. Turning
    // that off here and on Discard Changes leaves Return with Save.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &EditMatterDetailsSheet::requestCancel);
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    m_discard = new QPushButton(tr("Discard Changes"), this);
    m_discard->setAutoDefault(false);
    connect(m_discard, &QPushButton::clicked, this, &EditMatterDetailsSheet::requestDiscardEdits);
    footer->addWidget(m_discard);
    m_save = new QPushButton(tr("Save"), this);
    m_save->setDefault(true);
    // A click closes the sheet once the file is written, while the registered control below passes
    // false and leaves it open. The other two controls do the same as their buttons' clicks.
    connect(m_save, &QPushButton::clicked, this, [this] { save(true); });
    footer->addWidget(m_save);
    sheet->addLayout(footer);

    TestRegisteredModifier::attach(
        m_discard, QStringLiteral("edit_matter.discard"), TestControlKind::button, [this] { requestDiscardEdits(); },
        &screen.controls);
    TestRegisteredModifier::attach(
        m_save, QStringLiteral("edit_matter.save"), TestControlKind::button, [this] { save(false); }, &screen.controls);
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("edit_matter.cancel"), TestControlKind::button, [this] { requestCancel(); },
        &screen.controls);

    // The braces make one list of member pointers, so each signal in it must have the same
    // signature; one with other parameters needs its own connect().
    for (auto signal :
         {&EditMatterDetailsViewModel::isLoadingChanged, &EditMatterDetailsViewModel::isSavingChanged,
          &EditMatterDetailsViewModel::hasUnsavedChangesChanged, &EditMatterDetailsViewModel::metadataChanged})
        connect(model, signal, this, &EditMatterDetailsSheet::refresh);
    // Connected after refresh(), and Qt calls slots in the order of connection: when the loading
    // flag changes, title and buttons are updated first and the page is chosen second. This is the
    // only signal that rebuilds the page, so saving or editing leaves the form and its focus in
    // place.
    connect(model, &EditMatterDetailsViewModel::isLoadingChanged, this, &EditMatterDetailsSheet::rebuildContent);
    connect(model, &EditMatterDetailsViewModel::errorChanged, this, &EditMatterDetailsSheet::refreshBanners);
    connect(model, &EditMatterDetailsViewModel::conflictingLockChanged, this, &EditMatterDetailsSheet::refreshBanners);
    // An edit in the form is written to the model, whose signal then leads back here. The values
    // are equal by then, so the form is not refilled under the user's cursor. After
    // discardChanges() they differ, and the form takes the model's values. m_form is null while
    // another page is shown.
    connect(model, &EditMatterDetailsViewModel::formDataChanged, this, [this] {
        if (m_form && m_form->formData() != m_model->formData())
            m_form->setFormData(m_model->formData());
    });
    // No signal has arrived yet, so both are called by hand to bring the badge, buttons and
    // banners into line with the model before the first show.
    refresh();
    refreshBanners();
}

EditMatterDetailsSheet::~EditMatterDetailsSheet() = default;

// Loads on the first show only. A sheet that is hidden and shown again keeps its edits, as a
// second load could replace them.
void EditMatterDetailsSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    (void)m_model->load(m_folder);
}

QString EditMatterDetailsSheet::lockBannerText() const
{
    // isHidden() reads the banner's own state; isVisible() would also be false as long as the
    // sheet itself is not on screen. The test is needed because the label keeps its last text
    // after the lock has gone.
    return m_lockBanner->isHidden() ? QString() : m_lockText->text();
}

QString EditMatterDetailsSheet::errorBannerText() const
{
    return m_errorBanner->isHidden() ? QString() : m_errorText->text();
}

QWidget *EditMatterDetailsSheet::content() const
{
    return m_content->currentWidget();
}

// Brings title, badge and footer into line with the model. It can switch to the loading page but
// never away from it; that is left to rebuildContent(), which has the new page ready.
void EditMatterDetailsSheet::refresh()
{
    const std::optional<MatterMetadata> &metadata = m_model->metadata();
    m_subtitle->setText(metadata ? metadata->matterTitle : QString());
    m_subtitle->setVisible(metadata.has_value());
    const bool unsaved = m_model->hasUnsavedChanges();
    m_unsaved->setVisible(unsaved);
    m_discard->setVisible(unsaved);
    m_save->setText(m_model->isSaving() ? tr("Saving…") : tr("Save"));
    // Save needs something to write and no save under way. With unsaved edits and a save running,
    // the button reads "Saving…" and is disabled, so a second click cannot start another save.
    m_save->setEnabled(unsaved && !m_model->isSaving());
    if (m_model->isLoading())
        m_content->setCurrentWidget(m_loading);
}

// The two banners are independent and can show together. The lock is a warning only: it does not
// disable Save.
void EditMatterDetailsSheet::refreshBanners()
{
    const std::optional<MatterLockManager::LockInfo> &lock = m_model->conflictingLock();
    if (lock) {
        m_lockText->setText(lock->username + QStringLiteral(" on ") + lock->hostname
                            + QStringLiteral(" is currently editing this matter — saving here may overwrite their "
                                             "changes."));
    }
    m_lockBanner->setVisible(lock.has_value());
    const std::optional<ErrorInfo> &error = m_model->error();
    m_errorText->setText(error ? error->message : QString());
    m_errorBanner->setVisible(error.has_value());
}

// Runs at both ends of a load. At the start it only brings up the loading page and leaves the old
// body in the stack; at the end it replaces that body with one built from the model's new state.
void EditMatterDetailsSheet::rebuildContent()
{
    if (m_model->isLoading()) {
        m_content->setCurrentWidget(m_loading);
        return;
    }
    if (m_body) {
        m_content->removeWidget(m_body);
        // removeWidget() only takes the page out of the stack, so it must be deleted here.
        // Deletion is deferred because the call may come from a click inside that very page, as
        // with Try Again. The form is a child of the page, so its pointer is cleared along with
        // it.
        m_body->deleteLater();
        m_form = nullptr;
    }
    // buildTemplateNotFound() appends to this list; without the reset a second load would list
    // each value twice.
    m_rawLines.clear();
    // The order matters. buildTemplateNotFound() dereferences the metadata, so its absence is
    // tested before. buildForm() dereferences both template and metadata, which means the model
    // must not hold a template without metadata.
    if (m_model->matterTemplate())
        m_body = buildForm();
    else if (!m_model->metadata())
        m_body = buildLoadFailure();
    else
        m_body = buildTemplateNotFound();
    m_content->addWidget(m_body);
    m_content->setCurrentWidget(m_body);
}

// Returns the scroll view as the new body and sets m_form as a side effect.
QWidget *EditMatterDetailsSheet::buildForm()
{
    // The card above the form, both at most a form page wide and centred, in one scroll view: the
    // card and the form's stage bar scroll away with the fields rather than holding the sheet's height.
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("edit_matter.scroll"));
    // Makes the page follow the viewport's width, which matters because the horizontal scroll bar
    // is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields, which scroll into view
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(scroll);
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    auto *inner = new QWidget(page);
    // The cap also does the centring: a layout places a widget that cannot fill its cell, and was
    // added without an alignment, in the middle.
    inner->setMaximumWidth(DesignTokens::size(SizeToken::formPage));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    outer->addWidget(inner);

    // The card's facts are read once per build. A later metadataChanged updates the title area
    // through refresh(), but the card only with the next load.
    const MatterMetadata &metadata = *m_model->metadata();
    auto *card = new NewMatterCard(inner);
    card->setObjectName(QStringLiteral("edit_matter.information"));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    cardColumn->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *cardTitle = new QHBoxLayout;
    cardTitle->addWidget(
        NewMatterLook::symbol(QStringLiteral("folder.fill"), 16, DesignTokens::color(ColorToken::accent), card));
    cardTitle->addWidget(NewMatterLook::heading(tr("Matter Information"), TypeToken::headline, card));
    cardTitle->addStretch(1);
    cardColumn->addLayout(cardTitle);
    const std::pair<QString, QString> facts[] = {
        {tr("Matter Number"), metadata.matterNumber},
        {tr("Matter Type"), metadata.matterType},
        {tr("Created"), SharedFormatters::mediumDate().string(metadata.createdDate)},
    };
    for (const auto &[label, value] : facts) {
        auto *row = new QHBoxLayout;
        row->addWidget(
            NewMatterLook::label(label + QLatin1Char(':'), TypeToken::subheadline, ColorToken::secondary, card));
        row->addWidget(NewMatterLook::label(value, TypeToken::subheadline, ColorToken::primary, card));
        row->addStretch(1);
        cardColumn->addLayout(row);
    }
    // Both tests are needed: a record may have no CRM part, or one whose page id is empty, and
    // neither counts as linked.
    if (metadata.crm && !metadata.crm->matterPageId.isEmpty()) {
        auto *linked = new QHBoxLayout;
        linked->addWidget(
            NewMatterLook::symbol(QStringLiteral("link"), 12, DesignTokens::color(ColorToken::systemBlue), card));
        linked->addWidget(
            NewMatterLook::label(tr("Linked to Notion"), TypeToken::caption, ColorToken::systemBlue, card));
        linked->addStretch(1);
        cardColumn->addLayout(linked);
    }
    column->addWidget(card);

    StandaloneFormView::Options options;
    options.controls = &m_screen.controls;
    options.controlPrefix = QLatin1String(kFieldPrefix);
    // The form sits inside this outer scroll view, so it is told which one.
    options.hostScroll = scroll;
    m_form = new StandaloneFormView(*m_model->matterTemplate(), m_model->formData(), options, m_screen.clock, inner);
    // Connected after construction, so nothing the form emits while it is being set up reaches the
    // model as an edit.
    connect(m_form, &StandaloneFormView::formDataChanged, this, [this](const FieldValues &values) {
        // The values go in first, so that the unsaved state is worked out over the new ones. Its
        // change signal then runs refresh(), which shows the badge and enables Save.
        m_model->setFormData(values);
        m_model->recomputeUnsavedChanges();
    });
    column->addWidget(m_form, 1);
    // The page must have its layout before it is handed over, or its contents may not appear. The
    // scroll view owns it from here.
    scroll->setWidget(page);
    return scroll;
}

// Shown when the metadata was read but no template was found. The metadata must be set. Each
// stored value goes both onto the page and into m_rawLines, in the same order.
QWidget *EditMatterDetailsSheet::buildTemplateNotFound()
{
    auto *page = new QWidget(m_content);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    column->setAlignment(Qt::AlignCenter);
    const MatterMetadata &metadata = *m_model->metadata();
    column->addWidget(
        NewMatterLook::symbol(QStringLiteral("doc.questionmark"), 64, DesignTokens::color(ColorToken::secondary), page),
        0, Qt::AlignHCenter);
    column->addWidget(NewMatterLook::heading(tr("Template Not Found"), TypeToken::title2, page), 0, Qt::AlignHCenter);
    auto *type = NewMatterLook::label(tr("Could not find a template for matter type: ") + metadata.matterType,
                                      TypeToken::subheadline, ColorToken::secondary, page);
    type->setAlignment(Qt::AlignCenter);
    column->addWidget(type, 0, Qt::AlignHCenter);
    auto *hint =
        NewMatterLook::label(tr("You can still view the raw data, but the form editor requires a matching template."),
                             TypeToken::caption, ColorToken::secondary, page);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setMaximumWidth(DesignTokens::size(SizeToken::noticeCard));
    column->addWidget(hint, 0, Qt::AlignHCenter);
    // Without stored values the box is left out altogether and rawDataLines() stays empty.
    if (!metadata.customData.isEmpty()) {
        auto *box = new NewMatterCard(page);
        box->setObjectName(QStringLiteral("edit_matter.raw_data"));
        box->setMaximumWidth(DesignTokens::size(SizeToken::detailsBox));
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        rows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        rows->addWidget(NewMatterLook::label(tr("Current Data:"), TypeToken::headline, ColorToken::primary, box));
        QStringList keys = metadata.customData.keys();
        // Sorting gives the same order at each build, whatever order the container returns. The
        // comparison is by character code, so capitals come first: "Zone" is listed before "area".
        std::sort(keys.begin(), keys.end());
        for (const QString &key : keys) {
            auto *row = new QHBoxLayout;
            QLabel *keyLabel = NewMatterLook::label(key, TypeToken::caption, ColorToken::secondary, box);
            keyLabel->setFont(
                DesignTokens::font(TypeToken::caption, QFontDatabase::systemFont(QFontDatabase::FixedFont)));
            row->addWidget(keyLabel);
            row->addStretch(1);
            row->addWidget(
                NewMatterLook::label(metadata.customData.value(key), TypeToken::caption, ColorToken::primary, box));
            rows->addLayout(row);
            m_rawLines.append(key + QStringLiteral(": ") + metadata.customData.value(key));
        }
        column->addWidget(box, 0, Qt::AlignHCenter);
    }
    return page;
}

// Shown when a load ended with neither template nor metadata. It reads nothing from the model, so
// it can be built in any state.
QWidget *EditMatterDetailsSheet::buildLoadFailure()
{
    auto *page = new QWidget(m_content);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    column->setAlignment(Qt::AlignCenter);
    column->addWidget(NewMatterLook::symbol(QStringLiteral("exclamationmark.triangle"), 64,
                                            DesignTokens::color(ColorToken::systemOrange), page),
                      0, Qt::AlignHCenter);
    column->addWidget(NewMatterLook::heading(tr("Failed to Load"), TypeToken::title2, page), 0, Qt::AlignHCenter);
    column->addWidget(NewMatterLook::label(tr("Could not load matter details from this folder."),
                                           TypeToken::subheadline, ColorToken::secondary, page),
                      0, Qt::AlignHCenter);
    column->addWidget(NewMatterLook::label(tr("Make sure this is a valid matter folder created by Vellox Devoz."),
                                           TypeToken::caption, ColorToken::secondary, page),
                      0, Qt::AlignHCenter);
    auto *retry = new QPushButton(tr("Try Again"), page);
    retry->setAutoDefault(false);
    retry->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("arrow.clockwise"), 14,
                                                   DesignTokens::color(ColorToken::primary), devicePixelRatioF())));
    // Loads the same folder again, independent of the first-show flag. The result is not awaited
    // here; the loading signal brings up the next page.
    connect(retry, &QPushButton::clicked, this, [this] { (void)m_model->load(m_folder); });
    // Registered anew with each failure page, because the button is deleted with the page it
    // belongs to.
    TestRegisteredModifier::attach(
        retry, QStringLiteral("edit_matter.try_again"), TestControlKind::button, [retry] { retry->click(); },
        &m_screen.controls);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return page;
}

void EditMatterDetailsSheet::requestCancel()
{
    if (!m_model->hasUnsavedChanges()) {
        // The flag is set before closing, so a reject() that arrives while the dialog goes away
        // passes straight through instead of asking.
        m_leaving = true;
        QDialog::reject();
        return;
    }
    AlertRequest alert;
    alert.identifier = QStringLiteral("edit_matter.discard_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = tr("Discard Changes?");
    alert.message = tr("You have unsaved changes. Are you sure you want to discard them?");
    // The handler tells the buttons apart by position: 0 is Discard, the first in this list.
    // Reordering the list means changing the test below.
    alert.buttons = {{tr("Discard"), AlertButton::Role::destructive}, {tr("Cancel"), AlertButton::Role::cancel}};
    // The answer comes through a callback, possibly after the sheet has been destroyed; the
    // pointer is null then and nothing is done.
    QPointer<EditMatterDetailsSheet> self = this;
    m_screen.dialogs.alert(alert, this, [self](int button) {
        if (button == 0 && self) {
            self->m_leaving = true;
            self->QDialog::reject();
        }
    });
}

// Unlike Cancel this keeps the sheet open. The form is not touched here: the reverted values reach
// it through the model's formDataChanged.
void EditMatterDetailsSheet::requestDiscardEdits()
{
    AlertRequest alert;
    alert.identifier = QStringLiteral("edit_matter.discard_edits_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = tr("Discard your changes?");
    alert.message = tr("Your edits will be reverted to the last saved state.");
    alert.buttons = {{tr("Discard Changes"), AlertButton::Role::destructive},
                     {tr("Keep Editing"), AlertButton::Role::cancel}};
    // Only the model is needed for the answer, so it is captured instead of the sheet. It dies
    // with the sheet, and the guarded pointer turns a late answer into nothing.
    QPointer<EditMatterDetailsViewModel> model = m_model;
    m_screen.dialogs.alert(alert, this, [model](int button) {
        if (button == 0 && model)
            model->discardChanges();
    });
}

void EditMatterDetailsSheet::save(bool closeOnSuccess)
{
    whenFinished(this, m_model->save(), [this, closeOnSuccess](const QFuture<bool> &written) {
        // A future that was cancelled finishes without a result, and result() must not be called
        // on it, hence the count first. If the write returned false the sheet stays open with the
        // edits still in the form.
        if (closeOnSuccess && written.resultCount() > 0 && written.result()) {
            m_leaving = true;
            accept();
        }
    });
}

// Escape and the window's close button both end up here, so neither can bypass the question. With
// unsaved edits, Escape finds m_leaving false and asks; choosing Discard sets the flag and closes
// through the base class, while Cancel leaves the flag false and the sheet open.
void EditMatterDetailsSheet::reject()
{
    if (m_leaving) {
        QDialog::reject();
        return;
    }
    requestCancel();
}
