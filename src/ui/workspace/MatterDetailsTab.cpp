#include "ui/workspace/MatterDetailsTab.h"

#include "records/MatterMetadata.h"
#include "templates/FormStore.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/RoundedPanel.h"
#include "ui/design/SymbolIcons.h"
#include "ui/workspace/MatterDetailsRules.h"
#include "ui/workspace/StoredValuesList.h"
#include "ui/workspace/forms/FieldDecorations.h"
#include "ui/workspace/forms/FormEditing.h"
#include "ui/workspace/forms/MatterFormView.h"
#include "ui/workspace/model/MatterNavigation.h"
#include "ui/workspace/model/OpenMatter.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSizePolicy>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr double kNoticeSymbolOpacity = 0.6;
constexpr double kRawDataFillOpacity = 0.08;
constexpr qreal kRawDataTitleSpacing = 0.3;
// The stored values measured on each step of a build in steps: well within a frame.
constexpr int kRawDataRowsPerStep = 100;

QString noticeSymbolName()
{
    return QStringLiteral("doc.questionmark");
}

// `widget` centred in a row of `column`, as wide as the row allows up to its maximum width.
void addCentred(QVBoxLayout *column, QWidget *widget)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins({});
    row->addStretch();
    row->addWidget(widget, 1);
    row->addStretch();
    column->addLayout(row);
}

} // namespace

MatterDetailsTab::MatterDetailsTab(const Models &models, const ScreenContext &context, QUndoStack *undoStack,
                                   UserDefaults *defaults, QWidget *parent)
    : QWidget(parent), m_matter(models.matter), m_navigation(models.navigation), m_context(context),
      m_undoStack(undoStack), m_defaults(defaults)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins({});
    m_layout->setSpacing(0);

    m_matter.onChanged(OpenMatter::Change::formStore, this, [this] { rebuild(); });
    m_matter.onChanged(OpenMatter::Change::readOnly, this, [this] { rebuild(); });
    m_matter.onChanged(OpenMatter::Change::matterTemplate, this, [this] {
        // The form stays over its store until the store itself is replaced.
        const bool wantsForm = m_matter.matterTemplate() && m_matter.formStore();
        if (wantsForm != !m_form.isNull())
            rebuild();
    });
    m_matter.onChanged(OpenMatter::Change::metadata, this, [this] { refreshNotice(); });
    m_navigation.onMoved(MatterNavigation::Move::stage, this, [this] { followSelectedStage(); });
    m_navigation.onMoved(MatterNavigation::Move::scrollRequest, this, [this] { followScrollRequest(); });
    rebuild();
}

MatterDetailsTab::~MatterDetailsTab() = default;

void MatterDetailsTab::rebuild()
{
    // The old form goes first: its rows refer to the models of the store it was built over.
    delete m_form;
    delete m_notice;
    if (m_matter.matterTemplate() && m_matter.formStore()) {
        m_layout->addWidget(makeForm());
        followScrollRequest();
    } else {
        m_notice = makeNotice();
        m_layout->addWidget(m_notice);
    }
}

QWidget *MatterDetailsTab::makeForm()
{
    // Undo can reach a form edit after the matter has gone.
    const QPointer<const QObject> alive(&m_matter.lifetime());
    OpenMatter *matter = &m_matter;
    FormEditing editing;
    editing.commit = [alive, matter](const QString &key, const QString &value, MutationSource source) {
        if (alive)
            matter->updateField(key, value, source);
    };
    editing.queryUserEdited = [alive, matter](const QString &key) {
        return alive && matter->metadata() && matter->metadata()->userEditedKeys.contains(key);
    };
    editing.undoRestore = [alive, matter](const QString &key, const QString &value, bool wasUserEdited) {
        if (alive)
            matter->restoreFieldForUndo(key, value, wasUserEdited);
    };
    editing.undoStack = m_undoStack;
    editing.controls = &m_context.controls;
    editing.controlPrefix = kFieldPrefix;
    editing.addressCompletion = m_context.addressCompletion;

    MatterFormView::Options options;
    options.showTabBar = false; // the sidebar chooses the stage, through the model
    options.isReadOnly = m_matter.isReadOnly();
    options.onCopyPersonToRole = [alive, matter](int clientIndex, const QString &stem, const QString &rolePrefix) {
        if (alive)
            matter->copyPerson(clientIndex, stem, rolePrefix);
    };
    options.offersFieldNavigation = true;
    options.defaults = m_defaults;
    options.motion = &m_context.motion;
    options.buildsInSteps = true; // a long stage shows its first screenful at once, the rest after it

    m_form = new MatterFormView(*m_matter.formStore(), options, editing, m_context.clock, this);
    m_form->setObjectName(QStringLiteral("matter.details.form"));
    if (!m_navigation.selectedStage().isEmpty())
        m_form->setSelectedStage(m_navigation.selectedStage());
    MatterNavigation *navigation = &m_navigation;
    connect(m_form, &MatterFormView::selectedStageChanged, &m_matter.lifetime(),
            [navigation](const QString &stage) { navigation->setSelectedStage(stage); });
    connect(m_form, &MatterFormView::scrollRequestServed, &m_matter.lifetime(),
            [navigation] { navigation->scrollRequestServed(); });
    connect(m_form, &MatterFormView::navigateToFieldRequested, this, &MatterDetailsTab::jumpToField);
    return m_form;
}

bool MatterDetailsTab::buildStep()
{
    return m_rawValues && m_rawValues->measureRows(kRawDataRowsPerStep);
}

void MatterDetailsTab::followSelectedStage()
{
    // An empty stage is none chosen yet: the form keeps showing its own.
    if (m_form && !m_navigation.selectedStage().isEmpty())
        m_form->setSelectedStage(m_navigation.selectedStage());
}

void MatterDetailsTab::followScrollRequest()
{
    if (m_form && m_navigation.scrollToBlockID()) {
        const BlockScrollRequest &request = *m_navigation.scrollToBlockID();
        m_form->requestScroll({request.blockID, request.focusFirstEmptyRequired});
    }
}

void MatterDetailsTab::jumpToField(const QString &key)
{
    if (!m_matter.matterTemplate())
        return;
    if (const auto jump = MatterDetailsRules::fieldJump(*m_matter.matterTemplate(), key))
        m_navigation.scrollToBlock(jump->blockID, jump->stage, false);
}

void MatterDetailsTab::refreshNotice()
{
    if (!m_notice)
        return;
    delete m_notice;
    m_notice = makeNotice();
    m_layout->addWidget(m_notice);
}

QWidget *MatterDetailsTab::makeNotice()
{
    auto *notice = new QWidget(this);
    notice->setObjectName(QStringLiteral("matter.details.notice"));
    auto *column = new QVBoxLayout(notice);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space150));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));
    column->addStretch();

    auto *symbol = new QLabel(notice);
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    auto *title = new QLabel(QStringLiteral("No template available"), notice);
    title->setFont(DesignTokens::font(TypeToken::subheadline, font(), QFont::DemiBold));
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto *message = new QLabel(QStringLiteral("A matching template is required to edit matter details."), notice);
    message->setFont(DesignTokens::font(TypeToken::caption, font()));
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    message->setMaximumWidth(DesignTokens::size(SizeToken::storedValuesNotice));
    FieldDecorations::tint(message, ColorToken::secondary);
    addCentred(column, message);

    if (m_matter.metadata() && !m_matter.metadata()->customData.isEmpty())
        addCentred(column, makeRawDataList(notice));
    column->addStretch();

    m_noticeSymbol = symbol;
    paintNoticeSymbol();
    return notice;
}

void MatterDetailsTab::paintNoticeSymbol()
{
    if (!m_noticeSymbol)
        return;
    const QPalette colours = palette();
    const QColor tint = DesignTokens::withOpacity(
        DesignTokens::color(ColorToken::secondary, DesignTokens::schemeOf(colours), colours), kNoticeSymbolOpacity);
    const int extent = QFontMetrics(DesignTokens::font(TypeToken::largeTitle, font())).height();
    m_noticeSymbol->setPixmap(SymbolIcons::tintedPixmap(noticeSymbolName(), extent, tint, devicePixelRatioF()));
}

void MatterDetailsTab::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintNoticeSymbol(); // drawn in the palette's colours
}

QWidget *MatterDetailsTab::makeRawDataList(QWidget *parent)
{
    auto *list = new QWidget(parent);
    list->setObjectName(QStringLiteral("matter.details.raw_data"));
    list->setMaximumWidth(DesignTokens::size(SizeToken::storedValuesBox));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins({});
    column->setSpacing(DesignTokens::spacing(SpaceToken::space075));

    auto *title = new QLabel(QStringLiteral("Raw data"), list);
    QFont titleFont = DesignTokens::font(TypeToken::caption, font(), QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, kRawDataTitleSpacing);
    title->setFont(titleFont);
    FieldDecorations::tint(title, ColorToken::secondary);
    column->addWidget(title);

    auto *panel = new RoundedPanel(
        {ColorToken::secondary, kRawDataFillOpacity, ColorToken::primary, 0, RadiusToken::small}, list);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins({});
    // One view over the values, however many: a matter can hold hundreds.
    auto *values = new StoredValuesList(MatterDetailsRules::rawDataRows(m_matter.metadata()->customData),
                                        DesignTokens::monospacedFont(TypeToken::caption, font()),
                                        DesignTokens::font(TypeToken::caption, font()), panel);
    values->setObjectName(QStringLiteral("matter.details.raw_data.values"));
    m_rawValues = values;
    values->setAccessibleName(title->text());
    // As tall as its rows, up to its maximum; scrolled beyond.
    values->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    values->setMaximumHeight(DesignTokens::size(SizeToken::storedValuesHeight));
    panelLayout->addWidget(values);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(panel);
    return list;
}
