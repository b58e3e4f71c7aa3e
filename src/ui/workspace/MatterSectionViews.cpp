#include "ui/workspace/MatterSectionViews.h"

#include "ui/design/DesignTokens.h"
#include "ui/screen/ScreenContext.h"
#include "ui/workspace/forms/FormEditing.h"
#include "ui/workspace/forms/MatterFormView.h"
#include "ui/workspace/model/MatterViewModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QWidget *emptyPane(MatterSection section, QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("matter.section.") + matterSectionName(section));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(DesignTokens::margins(SpaceToken::space300));
    auto *title = new QLabel(MatterSectionViews::title(section), pane);
    title->setObjectName(QStringLiteral("matter.section.title"));
    title->setFont(DesignTokens::font(TypeToken::title2, pane->font(), QFont::DemiBold));
    layout->addWidget(title);
    layout->addStretch();
    return pane;
}

// ---- The Details section ----
//
// The matter's form, editing the window's model. The details tab takes this place once it is built.
QWidget *formDetailsView(const MatterSectionViews::Context &context, QWidget *parent)
{
    MatterViewModel &model = context.model;
    FormStore *store = model.formStore();
    if (!store)
        return nullptr;
    FormEditing editing;
    editing.commit = [&model](const QString &key, const QString &value, MutationSource source) {
        model.updateField(key, value, source);
    };
    editing.queryUserEdited = [&model](const QString &key) {
        return model.metadata() && model.metadata()->userEditedKeys.contains(key);
    };
    editing.undoRestore = [&model](const QString &key, const QString &value, bool wasUserEdited) {
        model.restoreFieldForUndo(key, value, wasUserEdited);
    };
    editing.undoStack = context.undoStack;
    editing.controls = &context.screen.controls;
    editing.controlPrefix = QStringLiteral("matter.field.");
    MatterFormView::Options options;
    options.isReadOnly = model.isReadOnly();
    options.onCopyPersonToRole = [&model](int clientIndex, const QString &stem, const QString &rolePrefix) {
        model.copyPerson(clientIndex, stem, rolePrefix);
    };
    options.offersFieldNavigation = true;
    options.defaults = context.defaults;
    options.motion = &context.screen.motion;
    auto *form = new MatterFormView(*store, options, editing, context.screen.clock, parent);
    form->setObjectName(QStringLiteral("matter.section.details"));

    // The sidebar chooses the stage and the block; the form serves the requests.
    if (!model.selectedStage().isEmpty())
        form->setSelectedStage(model.selectedStage());
    QObject::connect(&model, &MatterViewModel::selectedStageChanged, form, [form, &model] {
        if (!model.selectedStage().isEmpty())
            form->setSelectedStage(model.selectedStage());
    });
    QObject::connect(form, &MatterFormView::selectedStageChanged, &model,
                     [&model](const QString &stage) { model.setSelectedStage(stage); });
    const auto serve = [form, &model] {
        if (const auto &request = model.scrollToBlockID())
            form->requestScroll({request->blockID, request->focusFirstEmptyRequired});
    };
    QObject::connect(&model, &MatterViewModel::scrollToBlockIDChanged, form, serve);
    QObject::connect(form, &MatterFormView::scrollRequestServed, &model,
                     [&model] { model.setScrollToBlockID(std::nullopt); });
    QObject::connect(form, &MatterFormView::navigateToFieldRequested, form,
                     [form](const QString &key) { form->navigateToSource(key); });
    serve();
    return form;
}

} // namespace

MatterSectionViews MatterSectionViews::standard()
{
    MatterSectionViews views;
    views.add(MatterSection::details, formDetailsView);
    return views;
}

void MatterSectionViews::add(MatterSection section, Factory factory)
{
    m_factories.insert(section, std::move(factory));
}

void MatterSectionViews::setInterview(Factory factory)
{
    m_interview = std::move(factory);
}

QWidget *MatterSectionViews::create(MatterSection section, const Context &context, QWidget *parent) const
{
    if (const Factory factory = m_factories.value(section)) {
        if (QWidget *view = factory(context, parent))
            return view;
    }
    return emptyPane(section, parent);
}

QWidget *MatterSectionViews::createInterview(const Context &context, QWidget *parent) const
{
    return m_interview ? m_interview(context, parent) : nullptr;
}

QString MatterSectionViews::title(MatterSection section)
{
    switch (section) {
    case MatterSection::overview:
        return QStringLiteral("Overview");
    case MatterSection::details:
        return QStringLiteral("Details");
    case MatterSection::settlement:
        return QStringLiteral("Settlement");
    case MatterSection::institutions:
        return QStringLiteral("Institutions");
    case MatterSection::estate:
        return QStringLiteral("Estate");
    case MatterSection::documents:
        return QStringLiteral("Documents");
    case MatterSection::invoices:
        return QStringLiteral("Invoices");
    }
    return {};
}
