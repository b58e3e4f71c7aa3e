#include "ui/workspace/intake/IntakeReviewSheet.h"

#include "foundation/json/EnumCoding.h"
#include "foundation/testcontrol/TestControlKind.h"
#include "intake/coordinator/IntakeReviewSheetModel.h"
#include "platform/DialogService.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/design/TextStyles.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/intake/IntakeDocumentPreview.h"
#include "ui/workspace/intake/IntakeFieldRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPaneIdeal = 440;

QLabel *textLabel(const QString &text, TypeToken type, QWidget *parent, std::optional<ColorToken> color = {},
                  QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(DesignTokens::font(type, parent->font(), weight));
    if (color)
        TextStyles::setForeground(label, DesignTokens::color(*color));
    return label;
}

// A short label behind its symbol, both in one colour.
QWidget *symbolHeading(const QString &symbol, const QString &text, TypeToken type, ColorToken color, QWidget *parent,
                       QFont::Weight weight = QFont::DemiBold)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    auto *icon = new QLabel(line);
    const int extent = QFontMetrics(DesignTokens::font(type, line->font())).height();
    icon->setPixmap(SymbolIcons::tintedPixmap(symbol, extent, DesignTokens::color(color), line->devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(textLabel(text, type, line, color, weight), 1);
    return line;
}

QVBoxLayout *column(QWidget *widget, SpaceToken spacing, const QMargins &margins = {})
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(DesignTokens::spacing(spacing));
    return layout;
}

} // namespace

IntakeReviewSheet::IntakeReviewSheet(IntakeReviewSheetModel *model, const ScreenContext &screen, QWidget *parent)
    : QDialog(parent), m_model(model), m_screen(screen)
{
    m_model->setParent(this);
    setObjectName(u"intake.review"_s);
    setWindowTitle(u"Review Document"_s);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(DesignTokens::sheetSize(SheetSizeToken::intakeReview));
    resize(DesignTokens::sheetSize(SheetSizeToken::intakeReviewOpening));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    layout->addWidget(split);

    m_preview = new IntakeDocumentPreview(m_model->review().sourceURL, &m_screen.controls, split);
    m_preview->setMinimumWidth(DesignTokens::size(SizeToken::intakePreview));
    split->addWidget(m_preview);

    auto *right = new QWidget(split);
    right->setMinimumWidth(DesignTokens::size(SizeToken::intakeAnswers));
    auto *rightColumn = column(right, SpaceToken::space0);
    rightColumn->addWidget(makeHeader());
    rightColumn->addWidget(horizontalDivider(right));
    auto *scroll = new QScrollArea(right);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the values' controls
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(makeBody());
    rightColumn->addWidget(scroll, 1);
    rightColumn->addWidget(horizontalDivider(right));
    rightColumn->addWidget(makeFooter());
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({kPaneIdeal, kPaneIdeal});

    connect(m_model, &IntakeReviewSheetModel::fieldsChanged, this, &IntakeReviewSheet::refreshApply);
    connect(m_model, &IntakeReviewSheetModel::filenameChanged, this, &IntakeReviewSheet::refreshApply);
    connect(m_model, &IntakeReviewSheetModel::institutionApplyChanged, this, &IntakeReviewSheet::refreshApply);
    connect(m_model, &IntakeReviewSheetModel::folderNameChanged, this, &IntakeReviewSheet::refreshFolder);
    connect(m_model, &IntakeReviewSheetModel::selectedKindChanged, this, [this] {
        const int index = int(allCases<DocumentKind>().indexOf(m_model->selectedKind()));
        if (m_kind->currentIndex() != index)
            m_kind->setCurrentIndex(index);
        if (m_noValues)
            m_noValues->setVisible(m_model->noValuesNote().has_value());
    });
    connect(m_model, &IntakeReviewSheetModel::showingOverwriteConfirmChanged, this, [this] {
        if (m_model->showingOverwriteConfirm())
            confirmOverwrite();
    });
    connect(m_model, &IntakeReviewSheetModel::showingReclassifyConfirmChanged, this, [this] {
        if (m_model->showingReclassifyConfirm())
            confirmReclassify();
    });
    connect(m_model, &IntakeReviewSheetModel::dismissRequested, this, &IntakeReviewSheet::finish);
    refreshApply();
    refreshFolder();
}

IntakeReviewSheet::~IntakeReviewSheet() = default;

QWidget *IntakeReviewSheet::makeHeader()
{
    auto *header = new QWidget(this);
    auto *lines = column(header, SpaceToken::space075, DesignTokens::margins(SpaceToken::space200));
    auto *top = new QHBoxLayout();
    top->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_kind = new QComboBox(header);
    for (const DocumentKind kind : allCases<DocumentKind>())
        m_kind->addItem(displayName(kind));
    m_kind->setCurrentIndex(int(allCases<DocumentKind>().indexOf(m_model->selectedKind())));
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TestRegisteredModifier::attach(
        m_kind, u"intake.review.kind"_s, TestControlKind::button, [kind = m_kind] { kind->showPopup(); },
        &m_screen.controls);
    m_kind->setAccessibleName(u"Document type"_s);
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        const QList<DocumentKind> kinds = allCases<DocumentKind>();
        if (index >= 0 && index < kinds.size())
            m_model->selectKind(kinds.at(index));
    });
    top->addWidget(m_kind);
    top->addStretch(1);
    if (const std::optional<QString> position = m_model->positionBadge()) {
        auto *capsule =
            new RoundedPanel({.fill = ColorToken::primary, .fillOpacity = 0.08, .radius = RadiusToken::small}, header);
        auto *inside = new QHBoxLayout(capsule);
        inside->setContentsMargins(DesignTokens::margins(SpaceToken::space100, SpaceToken::space025));
        m_badge = textLabel(*position, TypeToken::caption, capsule, ColorToken::secondary);
        m_badge->setWordWrap(false);
        m_badge->setObjectName(u"intake.review.position"_s);
        inside->addWidget(m_badge);
        top->addWidget(capsule, 0, Qt::AlignVCenter);
    }
    lines->addLayout(top);
    lines->addWidget(textLabel(u"Review every value \u2014 nothing is saved until you apply."_s, TypeToken::caption,
                               header, ColorToken::secondary));
    return header;
}

QWidget *IntakeReviewSheet::makeBody()
{
    auto *body = new QWidget();
    auto *groups = column(body, SpaceToken::space200, DesignTokens::margins(SpaceToken::space200));
    groups->addWidget(makeFilingGroup(body));
    if (m_model->review().institution) {
        groups->addWidget(horizontalDivider(body));
        groups->addWidget(makeInstitutionGroup(body));
    }
    if (!m_model->fields().isEmpty()) {
        groups->addWidget(horizontalDivider(body));
        if (m_model->hasSafeFields()) {
            m_safeGroup = makeValuesGroup(body, false);
            groups->addWidget(m_safeGroup);
        }
        if (m_model->hasConflictingFields()) {
            m_conflictGroup = makeValuesGroup(body, true);
            groups->addWidget(m_conflictGroup);
        }
    } else if (m_model->review().kind == DocumentKind::other) {
        m_noValues =
            textLabel(m_model->noValuesNote().value_or(QString()), TypeToken::callout, body, ColorToken::secondary);
        m_noValues->setObjectName(u"intake.review.no_values"_s);
        groups->addWidget(m_noValues);
    }
    groups->addStretch(1);
    return body;
}

QWidget *IntakeReviewSheet::makeFilingGroup(QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *lines = column(group, SpaceToken::space050);
    lines->addWidget(textLabel(u"File as"_s, TypeToken::subheadline, group, ColorToken::secondary));
    m_filename = new QLineEdit(m_model->filename(), group);
    m_filename->setPlaceholderText(u"Filename"_s);
    connect(m_filename, &QLineEdit::textEdited, m_model, &IntakeReviewSheetModel::setFilename);
    TestRegisteredModifier::attach(
        m_filename, u"intake.review.filename"_s, TestControlKind::textField, [] {}, &m_screen.controls);
    lines->addWidget(m_filename);

    // A borderless button as wide as its text, the menu's arrow after the text.
    m_folder = new QPushButton(group);
    m_folder->setFlat(true);
    m_folder->setAutoDefault(false);
    m_folder->setFont(DesignTokens::font(TypeToken::caption, m_folder->font()));
    TextStyles::setForeground(m_folder, DesignTokens::color(ColorToken::secondary));
    auto *menu = new QMenu(m_folder);
    for (const QString &option : IntakeReviewSheetModel::filingFolderOptions()) {
        QAction *action = menu->addAction(option);
        connect(action, &QAction::triggered, m_model, [model = m_model, option] { model->setFolderName(option); });
    }
    m_folder->setMenu(menu);
    TestRegisteredModifier::attach(
        m_folder, u"intake.review.folder"_s, TestControlKind::button, [folder = m_folder] { folder->showMenu(); },
        &m_screen.controls);
    lines->addWidget(m_folder, 0, Qt::AlignLeft);
    return group;
}

QWidget *IntakeReviewSheet::makeInstitutionGroup(QWidget *parent)
{
    const IntakeReviewSheetModel::InstitutionTexts texts = *m_model->institutionTexts();
    auto *group = new QWidget(parent);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_institution = new QCheckBox(group);
    m_institution->setChecked(m_model->institutionApply());
    connect(m_institution, &QCheckBox::toggled, m_model, &IntakeReviewSheetModel::setInstitutionApply);
    TestRegisteredModifier::attach(
        m_institution, u"intake.review.institution"_s, TestControlKind::button,
        [box = m_institution] { box->toggle(); }, &m_screen.controls);
    m_institution->setAccessibleName(u"Record institution"_s);
    row->addWidget(m_institution, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout();
    lines->setSpacing(DesignTokens::spacing(SpaceToken::space025));
    lines->addWidget(textLabel(texts.caption, TypeToken::caption, group, ColorToken::secondary));
    lines->addWidget(textLabel(texts.line, TypeToken::body, group));
    if (texts.detail) {
        if (texts.matched) {
            lines->addWidget(symbolHeading(u"building.columns"_s, *texts.detail, TypeToken::caption,
                                           ColorToken::systemOrange, group, QFont::Normal));
        } else {
            lines->addWidget(textLabel(*texts.detail, TypeToken::caption, group, ColorToken::secondary));
        }
    }
    row->addLayout(lines, 1);
    return group;
}

QWidget *IntakeReviewSheet::makeValuesGroup(QWidget *parent, bool conflicting)
{
    QWidget *group = nullptr;
    QVBoxLayout *lines = nullptr;
    if (conflicting) {
        group = new RoundedPanel({.fill = ColorToken::systemOrange,
                                  .fillOpacity = 0.07,
                                  .outline = ColorToken::systemOrange,
                                  .outlineOpacity = 0.25,
                                  .radius = RadiusToken::small},
                                 parent);
        group->setObjectName(u"intake.review.conflicting"_s);
        lines = column(group, SpaceToken::space100, DesignTokens::margins(SpaceToken::space150));
        lines->addWidget(symbolHeading(u"exclamationmark.triangle.fill"_s,
                                       u"Needs review \u2014 replaces existing values"_s, TypeToken::subheadline,
                                       ColorToken::systemOrange, group));
        lines->addWidget(textLabel(
            u"Each row shows the matter's current value. Tick a row only if the document should replace it."_s,
            TypeToken::caption, group, ColorToken::secondary));
    } else {
        group = new QWidget(parent);
        group->setObjectName(u"intake.review.safe"_s);
        lines = column(group, SpaceToken::space100);
        auto *header = new QHBoxLayout();
        header->setSpacing(DesignTokens::spacing(SpaceToken::space100));
        header->addWidget(symbolHeading(u"checkmark.circle.fill"_s, u"Safe to apply"_s, TypeToken::subheadline,
                                        ColorToken::systemGreen, group));
        header->addStretch(1);
        header->addWidget(textLabel(u"Select"_s, TypeToken::caption, group, ColorToken::secondary));
        for (const bool all : {true, false}) {
            auto *button = new QPushButton(all ? u"All"_s : u"None"_s, group);
            button->setAutoDefault(false);
            button->setFont(DesignTokens::font(TypeToken::caption, button->font()));
            connect(button, &QPushButton::clicked, m_model,
                    [model = m_model, all] { model->setSafeFieldsApplied(all); });
            TestRegisteredModifier::attach(
                button, all ? u"intake.review.select_all"_s : u"intake.review.select_none"_s, TestControlKind::button,
                [button] { button->click(); }, &m_screen.controls);
            button->setAccessibleName(all ? u"Select all safe values"_s : u"Select no safe values"_s);
            header->addWidget(button);
        }
        lines->addLayout(header);
        lines->addWidget(textLabel(u"These fill empty fields \u2014 no existing value is overwritten."_s,
                                   TypeToken::caption, group, ColorToken::secondary));
    }
    for (int index = 0; index < m_model->fields().size(); ++index) {
        if (m_model->isConflicting(m_model->fields().at(index)) != conflicting)
            continue;
        auto *row = new IntakeFieldRow(*m_model, index, &m_screen.controls, group);
        m_rows.append(row);
        lines->addWidget(row);
    }
    return group;
}

QWidget *IntakeReviewSheet::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(DesignTokens::margins(SpaceToken::space200, SpaceToken::space150));
    row->setSpacing(DesignTokens::spacing(SpaceToken::space100));
    m_cancel = new QPushButton(m_model->leftButtonTitle(), footer);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, m_model, &IntakeReviewSheetModel::cancel);
    TestRegisteredModifier::attach(
        m_cancel, u"intake.review.cancel"_s, TestControlKind::button, [model = m_model] { model->cancel(); },
        &m_screen.controls);
    row->addWidget(m_cancel);
    if (m_model->showsStopReviewing()) {
        m_stop = new QPushButton(u"Stop Reviewing"_s, footer);
        m_stop->setAutoDefault(false);
        connect(m_stop, &QPushButton::clicked, m_model, &IntakeReviewSheetModel::stopReviewing);
        TestRegisteredModifier::attach(
            m_stop, u"intake.review.stop"_s, TestControlKind::button, [model = m_model] { model->stopReviewing(); },
            &m_screen.controls);
        row->addWidget(m_stop);
    }
    row->addStretch(1);
    m_apply = new QPushButton(footer);
    m_apply->setDefault(true);
    connect(m_apply, &QPushButton::clicked, m_model, &IntakeReviewSheetModel::apply);
    TestRegisteredModifier::attach(
        m_apply, u"intake.review.apply"_s, TestControlKind::button, [model = m_model] { model->apply(); },
        &m_screen.controls);
    row->addWidget(m_apply);
    return footer;
}

void IntakeReviewSheet::refreshApply()
{
    m_apply->setText(m_model->applyButtonTitle());
    m_apply->setEnabled(m_model->canApply());
    if (m_filename->text() != m_model->filename())
        m_filename->setText(m_model->filename());
    if (m_institution && m_institution->isChecked() != m_model->institutionApply())
        m_institution->setChecked(m_model->institutionApply());
}

void IntakeReviewSheet::refreshFolder()
{
    m_folder->setText(u"\u2192 "_s + m_model->folderName());
    m_folder->setAccessibleName(u"Filing folder: "_s + m_model->folderName());
    const QIcon check = SymbolIcons::icon(u"checkmark"_s);
    for (QAction *action : m_folder->menu()->actions())
        action->setIcon(action->text() == m_model->folderName() ? check : QIcon());
}

void IntakeReviewSheet::confirmOverwrite()
{
    AlertRequest request;
    request.identifier = u"intake.review.overwrite"_s;
    request.style = AlertRequest::Style::warning;
    // The question heads the message as well as the caption, which a desktop may not show for a
    // dialog attached to its window; the values it would replace follow it, one a line, in the
    // message itself, whose width follows its longest line (a detail text would be wrapped to the
    // question's width).
    request.title = m_model->overwriteAlertTitle();
    request.message = request.title + u"\n\n"_s + m_model->overwriteAlertMessage();
    request.buttons = {{u"Overwrite and Apply"_s, AlertButton::Role::destructive},
                       {u"Cancel"_s, AlertButton::Role::cancel}};
    m_screen.dialogs.alert(request, this, [model = m_model](int button) {
        if (button == 0)
            model->confirmOverwrite();
        else
            model->cancelOverwrite();
    });
}

void IntakeReviewSheet::confirmReclassify()
{
    AlertRequest request;
    request.identifier = u"intake.review.reclassify"_s;
    request.style = AlertRequest::Style::warning;
    request.title = QString::fromUtf8(IntakeReviewSheetModel::kReclassifyTitle);
    request.message = QString::fromUtf8(IntakeReviewSheetModel::kReclassifyMessage);
    request.buttons = {{u"Re-classify"_s, AlertButton::Role::destructive}, {u"Cancel"_s, AlertButton::Role::cancel}};
    m_screen.dialogs.alert(request, this, [model = m_model](int button) {
        if (button == 0)
            model->confirmReclassify();
        else
            model->cancelReclassify();
    });
}

void IntakeReviewSheet::reject()
{
    // Escape and the window's close button answer as the left button does.
    if (!m_closing)
        m_model->cancel();
}

void IntakeReviewSheet::closeUnanswered()
{
    finish();
}

void IntakeReviewSheet::finish()
{
    if (m_closing)
        return;
    m_closing = true;
    QDialog::done(QDialog::Accepted);
}
