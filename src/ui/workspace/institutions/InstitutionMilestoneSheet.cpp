#include "ui/workspace/institutions/InstitutionMilestoneSheet.h"

#include "foundation/testcontrol/TestControlKind.h"
#include "ui/design/CalendarDateChip.h"
#include "ui/design/CalendarDateChipModel.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/TestRegisteredModifier.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/institutions/InstitutionWidgetParts.h"
#include "ui/workspace/institutions/InstitutionsTabModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kSheetWidth = 420;

} // namespace

InstitutionMilestoneSheet::InstitutionMilestoneSheet(InstitutionsTabModel &model, const ScreenContext &screen,
                                                     QWidget *parent)
    : QDialog(parent), m_model(model)
{
    using Sheet = InstitutionsTabModel::Sheet;
    const Sheet sheet = model.openSheet();
    const QString id = identifier();
    setObjectName(id);
    setAccessibleName(id);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kSheetWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DesignTokens::margins(SpaceToken::space250));
    column->setSpacing(DesignTokens::spacing(SpaceToken::space200));

    m_title = InstitutionWidgetParts::text(QString(), TypeToken::headline, this, std::nullopt, QFont::DemiBold, true);
    m_title->setAlignment(Qt::AlignHCenter);
    setWindowTitle(model.sheetTitle());
    column->addWidget(m_title);

    const QString chipLabel = sheet == Sheet::funds ? QStringLiteral("Date received") : QStringLiteral("Date sent");
    auto *chipModel = CalendarDateChipModel::overRequired(
        chipLabel, [&model] { return model.sheetDay(); }, screen.clock, this);
    connect(chipModel, &CalendarDateChipModel::dateEdited, this, [this](const std::optional<PlainDate> &day) {
        if (day)
            m_model.setSheetDay(*day);
    });
    m_chip = new CalendarDateChip(chipModel, id + QStringLiteral(".date"), &screen.controls, this);
    column->addWidget(m_chip, 0, Qt::AlignLeft);

    const ColorToken secondary = ColorToken::secondary;
    m_warningRow = new QWidget(this);
    auto *warningLine = new QHBoxLayout(m_warningRow);
    warningLine->setContentsMargins(0, 0, 0, 0);
    warningLine->setSpacing(DesignTokens::spacing(SpaceToken::space050));
    warningLine->addWidget(InstitutionWidgetParts::symbol(QStringLiteral("exclamationmark.triangle"),
                                                          TypeToken::caption, ColorToken::systemOrange, m_warningRow),
                           0, Qt::AlignTop);
    m_warning =
        InstitutionWidgetParts::text(QString(), TypeToken::caption, m_warningRow, secondary, QFont::Normal, true);
    warningLine->addWidget(m_warning, 1);
    column->addWidget(m_warningRow);

    QString note;
    if (sheet == Sheet::funds)
        note = QStringLiteral("This completes the institution's lifecycle.");
    else if (sheet == Sheet::bulkMarkSent)
        note = QStringLiteral("Stamps the notice-sent milestone on every institution still to notify.");
    if (!note.isEmpty())
        column->addWidget(InstitutionWidgetParts::text(note, TypeToken::caption, this, secondary, QFont::Normal, true));

    m_message =
        InstitutionWidgetParts::text(QString(), TypeToken::caption, this, ColorToken::systemRed, QFont::Medium, true);
    m_message->setObjectName(id + QStringLiteral(".message"));
    column->addWidget(m_message);

    auto *buttons = new QHBoxLayout();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    QString confirm = QStringLiteral("Mark as Sent");
    if (sheet == Sheet::funds)
        confirm = QStringLiteral("Record Funds Received");
    else if (sheet == Sheet::bulkMarkSent)
        confirm = QStringLiteral("Mark All as Sent");
    m_save = new QPushButton(confirm, this);
    m_save->setDefault(true);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    InstitutionsTabModel *const target = &model;
    connect(m_cancel, &QPushButton::clicked, &model, &InstitutionsTabModel::cancelSheet);
    connect(m_save, &QPushButton::clicked, &model, &InstitutionsTabModel::saveSheet);
    TestRegisteredModifier::attach(
        m_cancel, id + QStringLiteral(".cancel"), TestControlKind::button, [target] { target->cancelSheet(); },
        &screen.controls);
    TestRegisteredModifier::attach(
        m_save, id + QStringLiteral(".save"), TestControlKind::button, [target] { target->saveSheet(); },
        &screen.controls);

    connect(&model, &InstitutionsTabModel::sheetChanged, this, &InstitutionMilestoneSheet::refresh);
    connect(&model, &InstitutionsTabModel::contentChanged, this, &InstitutionMilestoneSheet::refresh);
    connect(&model, &InstitutionsTabModel::sheetChanged, chipModel, &CalendarDateChipModel::dateChanged);
    refresh();
}

InstitutionMilestoneSheet::~InstitutionMilestoneSheet() = default;

QString InstitutionMilestoneSheet::identifier() const
{
    switch (m_model.openSheet()) {
    case InstitutionsTabModel::Sheet::funds:
        return QStringLiteral("matter.institutions.funds_sheet");
    case InstitutionsTabModel::Sheet::bulkMarkSent:
        return QStringLiteral("matter.institutions.bulk_mark_sent_sheet");
    case InstitutionsTabModel::Sheet::markSent:
    case InstitutionsTabModel::Sheet::none:
        break;
    }
    return QStringLiteral("matter.institutions.mark_sent_sheet");
}

void InstitutionMilestoneSheet::refresh()
{
    if (m_model.openSheet() == InstitutionsTabModel::Sheet::none)
        return;
    m_title->setText(m_model.sheetTitle());
    const std::optional<QString> warning = m_model.sheetWarning();
    m_warning->setText(warning.value_or(QString()));
    m_warningRow->setVisible(warning.has_value());
    m_message->setText(m_model.sheetMessage().value_or(QString()));
    m_message->setVisible(m_model.sheetMessage().has_value());
    adjustSize();
}

void InstitutionMilestoneSheet::reject()
{
    // Escape is Cancel: the model closes the sheet.
    m_model.cancelSheet();
}
