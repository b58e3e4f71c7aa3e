#include "ui/newmatter/EditMatterDetailsSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "foundation/time/SharedFormatters.h"
#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/LoadingStateView.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/WizardBreadcrumb.h"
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

QLabel *text(const QString &words, TypeToken type, ColorToken color, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(words, parent);
    label->setFont(DesignTokens::font(type, label->font(), weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DesignTokens::color(color));
    label->setPalette(palette);
    return label;
}

QLabel *symbol(const QString &name, int size, ColorToken color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(
        SymbolIcons::tintedPixmap(name, size, DesignTokens::color(color), parent ? parent->devicePixelRatioF() : 1.0));
    return label;
}

// A row on orange at 10 %: a symbol and the text.
QWidget *banner(const QString &symbolName, QLabel *&label, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    QColor fill = DesignTokens::color(ColorToken::systemOrange);
    fill.setAlphaF(0.1);
    palette.setColor(QPalette::Window, fill);
    box->setPalette(palette);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space100));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    row->addWidget(symbol(symbolName, 14, ColorToken::systemOrange, box));
    label = text(QString(), TypeToken::subheadline, ColorToken::primary, box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

} // namespace

EditMatterDetailsSheet::EditMatterDetailsSheet(EditMatterDetailsViewModel *model, QString matterFolder,
                                               const ScreenContext &screen, QWidget *parent)
    : QDialog(parent), m_model(model), m_folder(std::move(matterFolder)), m_screen(screen)
{
    model->setParent(this);
    setObjectName(QStringLiteral("edit_matter"));
    setWindowTitle(tr("Edit Matter Details"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(780, 640);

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
    titleRow->addWidget(symbol(QStringLiteral("doc.text.fill"), 24, ColorToken::accent, this), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    titles->addWidget(text(tr("Edit Matter Details"), TypeToken::title2, ColorToken::primary, this, QFont::Bold));
    m_subtitle = text(QString(), TypeToken::subheadline, ColorToken::secondary, this);
    titles->addWidget(m_subtitle);
    titleRow->addLayout(titles, 1);
    m_unsaved = new QWidget(this);
    auto *unsaved = new QHBoxLayout(m_unsaved);
    unsaved->setContentsMargins({});
    unsaved->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    unsaved->addWidget(symbol(QStringLiteral("circle.fill"), 8, ColorToken::systemOrange, m_unsaved));
    unsaved->addWidget(text(tr("Unsaved Changes"), TypeToken::caption, ColorToken::systemOrange, m_unsaved));
    titleRow->addWidget(m_unsaved, 0, Qt::AlignTop);
    header->addLayout(titleRow);
    sheet->addLayout(header);

    m_lockBanner = banner(QStringLiteral("lock.fill"), m_lockText, this);
    sheet->addWidget(m_lockBanner);
    m_errorBanner = banner(QStringLiteral("exclamationmark.triangle.fill"), m_errorText, this);
    auto *closeError = new QToolButton(m_errorBanner);
    closeError->setAutoRaise(true);
    closeError->setAccessibleName(tr("Dismiss"));
    closeError->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("xmark.circle.fill"), 14,
                                                        DesignTokens::color(ColorToken::secondary),
                                                        devicePixelRatioF())));
    connect(closeError, &QToolButton::clicked, this, [this] { m_model->clearError(); });
    m_errorBanner->layout()->addWidget(closeError);
    sheet->addWidget(m_errorBanner);
    sheet->addWidget(horizontalDivider(this));

    m_content = new QStackedWidget(this);
    m_loading = new LoadingStateView(tr("Loading Matter"), tr("Loading matter details..."), screen.motion, m_content);
    m_content->addWidget(m_loading);
    sheet->addWidget(m_content, 1);
    sheet->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    m_cancel = new QPushButton(tr("Cancel"), this);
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
    connect(m_save, &QPushButton::clicked, this, [this] { save(true); });
    footer->addWidget(m_save);
    sheet->addLayout(footer);

    TestRegisteredModifier::attach(
        m_discard, QStringLiteral("edit_matter.discard"), TestControlKind::button, [this] { requestDiscardEdits(); },
        &screen.controls);
    TestRegisteredModifier::attach(
        m_save, QStringLiteral("edit_matter.save"), TestControlKind::button, [this] { save(false); },
        &screen.controls);
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("edit_matter.cancel"), TestControlKind::button, [this] { requestCancel(); },
        &screen.controls);

    for (auto signal : {&EditMatterDetailsViewModel::isLoadingChanged, &EditMatterDetailsViewModel::isSavingChanged,
                        &EditMatterDetailsViewModel::hasUnsavedChangesChanged,
                        &EditMatterDetailsViewModel::metadataChanged})
        connect(model, signal, this, &EditMatterDetailsSheet::refresh);
    connect(model, &EditMatterDetailsViewModel::isLoadingChanged, this, &EditMatterDetailsSheet::rebuildContent);
    connect(model, &EditMatterDetailsViewModel::errorChanged, this, &EditMatterDetailsSheet::refreshBanners);
    connect(model, &EditMatterDetailsViewModel::conflictingLockChanged, this, &EditMatterDetailsSheet::refreshBanners);
    connect(model, &EditMatterDetailsViewModel::formDataChanged, this, [this] {
        if (m_form && m_form->formData() != m_model->formData())
            m_form->setFormData(m_model->formData());
    });
    refresh();
    refreshBanners();
}

EditMatterDetailsSheet::~EditMatterDetailsSheet() = default;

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

void EditMatterDetailsSheet::refresh()
{
    const std::optional<MatterMetadata> &metadata = m_model->metadata();
    m_subtitle->setText(metadata ? metadata->matterTitle : QString());
    m_subtitle->setVisible(metadata.has_value());
    const bool unsaved = m_model->hasUnsavedChanges();
    m_unsaved->setVisible(unsaved);
    m_discard->setVisible(unsaved);
    m_save->setText(m_model->isSaving() ? tr("Saving…") : tr("Save"));
    m_save->setEnabled(unsaved && !m_model->isSaving());
    if (m_model->isLoading())
        m_content->setCurrentWidget(m_loading);
}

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

void EditMatterDetailsSheet::rebuildContent()
{
    if (m_model->isLoading()) {
        m_content->setCurrentWidget(m_loading);
        return;
    }
    if (m_body) {
        m_content->removeWidget(m_body);
        m_body->deleteLater();
        m_form = nullptr;
    }
    m_rawLines.clear();
    if (m_model->matterTemplate())
        m_body = buildForm();
    else if (!m_model->metadata())
        m_body = buildLoadFailure();
    else
        m_body = buildTemplateNotFound();
    m_content->addWidget(m_body);
    m_content->setCurrentWidget(m_body);
}

QWidget *EditMatterDetailsSheet::buildForm()
{
    auto *scroll = new QScrollArea(m_content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    auto *outer = new QHBoxLayout(page);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    outer->addStretch(1);
    auto *inner = new QWidget(page);
    inner->setMaximumWidth(780);
    inner->setLayout(column);
    outer->addWidget(inner, 100);
    outer->addStretch(1);

    const MatterMetadata &metadata = *m_model->metadata();
    auto *card = new QFrame(inner);
    card->setObjectName(QStringLiteral("edit_matter.information"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    cardColumn->setSpacing(DesignTokens::spacing(SpaceToken::space150));
    auto *cardTitle = new QHBoxLayout;
    cardTitle->addWidget(symbol(QStringLiteral("folder.fill"), 16, ColorToken::accent, card));
    cardTitle->addWidget(text(tr("Matter Information"), TypeToken::headline, ColorToken::primary, card));
    cardTitle->addStretch(1);
    cardColumn->addLayout(cardTitle);
    const std::pair<QString, QString> facts[] = {
        {tr("Matter Number"), metadata.matterNumber},
        {tr("Matter Type"), metadata.matterType},
        {tr("Created"), SharedFormatters::mediumDate().string(metadata.createdDate)},
    };
    for (const auto &[label, value] : facts) {
        auto *row = new QHBoxLayout;
        row->addWidget(text(label + QLatin1Char(':'), TypeToken::subheadline, ColorToken::secondary, card));
        row->addWidget(text(value, TypeToken::subheadline, ColorToken::primary, card));
        row->addStretch(1);
        cardColumn->addLayout(row);
    }
    if (metadata.crm && !metadata.crm->matterPageId.isEmpty()) {
        auto *linked = new QHBoxLayout;
        linked->addWidget(symbol(QStringLiteral("link"), 12, ColorToken::systemBlue, card));
        linked->addWidget(text(tr("Linked to Notion"), TypeToken::caption, ColorToken::systemBlue, card));
        linked->addStretch(1);
        cardColumn->addLayout(linked);
    }
    column->addWidget(card);

    StandaloneFormView::Options options;
    options.controls = &m_screen.controls;
    options.controlPrefix = QLatin1String(kFieldPrefix);
    m_form = new StandaloneFormView(*m_model->matterTemplate(), m_model->formData(), options, m_screen.clock, inner);
    connect(m_form, &StandaloneFormView::formDataChanged, this, [this](const FieldValues &values) {
        m_model->setFormData(values);
        m_model->recomputeUnsavedChanges();
    });
    column->addWidget(m_form);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

QWidget *EditMatterDetailsSheet::buildTemplateNotFound()
{
    auto *page = new QWidget(m_content);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space200));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    column->setAlignment(Qt::AlignCenter);
    const MatterMetadata &metadata = *m_model->metadata();
    column->addWidget(symbol(QStringLiteral("doc.questionmark"), 64, ColorToken::secondary, page), 0, Qt::AlignHCenter);
    column->addWidget(text(tr("Template Not Found"), TypeToken::title2, ColorToken::primary, page, QFont::DemiBold), 0,
                      Qt::AlignHCenter);
    auto *type = text(tr("Could not find a template for matter type: ") + metadata.matterType, TypeToken::subheadline,
                      ColorToken::secondary, page);
    type->setAlignment(Qt::AlignCenter);
    column->addWidget(type, 0, Qt::AlignHCenter);
    auto *hint = text(tr("You can still view the raw data, but the form editor requires a matching template."),
                      TypeToken::caption, ColorToken::secondary, page);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setMaximumWidth(400);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    if (!metadata.customData.isEmpty()) {
        auto *box = new QFrame(page);
        box->setObjectName(QStringLiteral("edit_matter.raw_data"));
        box->setFrameShape(QFrame::StyledPanel);
        box->setMaximumWidth(500);
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
        rows->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        rows->addWidget(text(tr("Current Data:"), TypeToken::headline, ColorToken::primary, box));
        QStringList keys = metadata.customData.keys();
        std::sort(keys.begin(), keys.end());
        for (const QString &key : keys) {
            auto *row = new QHBoxLayout;
            QLabel *keyLabel = text(key, TypeToken::caption, ColorToken::secondary, box);
            keyLabel->setFont(DesignTokens::font(TypeToken::caption, QFontDatabase::systemFont(QFontDatabase::FixedFont)));
            row->addWidget(keyLabel);
            row->addStretch(1);
            row->addWidget(text(metadata.customData.value(key), TypeToken::caption, ColorToken::primary, box));
            rows->addLayout(row);
            m_rawLines.append(key + QStringLiteral(": ") + metadata.customData.value(key));
        }
        column->addWidget(box, 0, Qt::AlignHCenter);
    }
    return page;
}

QWidget *EditMatterDetailsSheet::buildLoadFailure()
{
    auto *page = new QWidget(m_content);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(DesignTokens::spacing(SpaceToken::space250));
    column->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol(QStringLiteral("exclamationmark.triangle"), 64, ColorToken::systemOrange, page), 0,
                      Qt::AlignHCenter);
    column->addWidget(text(tr("Failed to Load"), TypeToken::title2, ColorToken::primary, page, QFont::DemiBold), 0,
                      Qt::AlignHCenter);
    column->addWidget(text(tr("Could not load matter details from this folder."), TypeToken::subheadline,
                           ColorToken::secondary, page),
                      0, Qt::AlignHCenter);
    column->addWidget(text(tr("Make sure this is a valid matter folder created by Vellox Devoz."), TypeToken::caption,
                           ColorToken::secondary, page),
                      0, Qt::AlignHCenter);
    auto *retry = new QPushButton(tr("Try Again"), page);
    retry->setAutoDefault(false);
    retry->setIcon(QIcon(SymbolIcons::tintedPixmap(QStringLiteral("arrow.clockwise"), 14,
                                                   DesignTokens::color(ColorToken::primary), devicePixelRatioF())));
    connect(retry, &QPushButton::clicked, this, [this] { (void)m_model->load(m_folder); });
    TestRegisteredModifier::attach(
        retry, QStringLiteral("edit_matter.try_again"), TestControlKind::button, [retry] { retry->click(); },
        &m_screen.controls);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    return page;
}

void EditMatterDetailsSheet::requestCancel()
{
    if (!m_model->hasUnsavedChanges()) {
        m_leaving = true;
        QDialog::reject();
        return;
    }
    AlertRequest alert;
    alert.identifier = QStringLiteral("edit_matter.discard_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = tr("Discard Changes?");
    alert.message = tr("You have unsaved changes. Are you sure you want to discard them?");
    alert.buttons = {{tr("Discard"), AlertButton::Role::destructive}, {tr("Cancel"), AlertButton::Role::cancel}};
    QPointer<EditMatterDetailsSheet> self = this;
    m_screen.dialogs.alert(alert, this, [self](int button) {
        if (button == 0 && self) {
            self->m_leaving = true;
            self->QDialog::reject();
        }
    });
}

void EditMatterDetailsSheet::requestDiscardEdits()
{
    AlertRequest alert;
    alert.identifier = QStringLiteral("edit_matter.discard_edits_alert");
    alert.style = AlertRequest::Style::warning;
    alert.title = tr("Discard your changes?");
    alert.message = tr("Your edits will be reverted to the last saved state.");
    alert.buttons = {{tr("Discard Changes"), AlertButton::Role::destructive},
                     {tr("Keep Editing"), AlertButton::Role::cancel}};
    QPointer<EditMatterDetailsViewModel> model = m_model;
    m_screen.dialogs.alert(alert, this, [model](int button) {
        if (button == 0 && model)
            model->discardChanges();
    });
}

void EditMatterDetailsSheet::save(bool closeOnSuccess)
{
    QPointer<EditMatterDetailsSheet> self = this;
    m_model->save().then(this, [self, closeOnSuccess](bool written) {
        if (written && closeOnSuccess && self) {
            self->m_leaving = true;
            self->accept();
        }
    });
}

void EditMatterDetailsSheet::reject()
{
    if (m_leaving) {
        QDialog::reject();
        return;
    }
    requestCancel();
}
