#include "ui/shell/RouterSheets.h"

#include "ui/screen/SheetHost.h"

#include <QDialog>
#include <QWidget>

#include <utility>

namespace {

QString kindName(AppRouter::Sheet::Kind kind)
{
    using Kind = AppRouter::Sheet::Kind;
    switch (kind) {
    case Kind::editMatterDetails:
        return QStringLiteral("editMatterDetails");
    case Kind::matterPicker:
        return QStringLiteral("matterPicker");
    case Kind::newDocument:
        return QStringLiteral("newDocument");
    case Kind::newMatter:
        return QStringLiteral("newMatter");
    case Kind::templateTest:
        return QStringLiteral("templateTest");
    case Kind::validationResults:
        return QStringLiteral("validationResults");
    case Kind::termsAcceptance:
        return QStringLiteral("termsAcceptance");
    case Kind::pythonSetup:
        return QStringLiteral("pythonSetup");
    case Kind::onboarding:
        return QStringLiteral("onboarding");
    }
    return QString::number(int(kind));
}

bool sameSheet(const std::optional<AppRouter::Sheet> &one, const std::optional<AppRouter::Sheet> &other)
{
    return one && other && one->id() == other->id();
}

} // namespace

RouterSheets::RouterSheets(SheetHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    connect(&host, &SheetHost::sheetClosed, this, &RouterSheets::closed);
}

RouterSheets::~RouterSheets() = default;

void RouterSheets::setFactory(AppRouter::Sheet::Kind kind, Factory factory)
{
    m_factories.insert_or_assign(kind, std::move(factory));
}

void RouterSheets::follow(AppRouter &router)
{
    if (m_router)
        disconnect(m_router, nullptr, this, nullptr);
    m_router = &router;
    connect(&router, &AppRouter::presentedSheetChanged, this, &RouterSheets::followRouter);
    followRouter();
}

void RouterSheets::followRouter()
{
    const std::optional<AppRouter::Sheet> presented = m_router->presentedSheet();
    if (sameSheet(presented, openSheet()) || sameSheet(presented, waitingSheet()))
        return;
    dismiss();
    if (presented)
        present(*presented);
}

bool RouterSheets::present(const AppRouter::Sheet &sheet)
{
    SheetRequest request{.id = QString::number(++m_presentations),
                         .name = kindName(sheet.kind()),
                         .startup = sheet.isStartupSheet(),
                         .build = {}};
    const auto factory = m_factories.find(sheet.kind());
    if (factory != m_factories.end() && factory->second)
        request.build = [build = factory->second, sheet](QWidget *window) { return build(sheet, window); };
    if (!m_host.present(request))
        return false;
    m_shown = sheet;
    m_shownId = request.id;
    return true;
}

void RouterSheets::dismiss()
{
    m_host.dismiss();
}

QDialog *RouterSheets::openDialog() const
{
    return m_host.openDialog();
}

std::optional<AppRouter::Sheet> RouterSheets::shownAs(const std::optional<QString> &id) const
{
    return id && *id == m_shownId ? m_shown : std::nullopt;
}

std::optional<AppRouter::Sheet> RouterSheets::openSheet() const
{
    return shownAs(m_host.openSheetId());
}

std::optional<AppRouter::Sheet> RouterSheets::waitingSheet() const
{
    return shownAs(m_host.waitingSheetId());
}

void RouterSheets::closed(const QString &id)
{
    if (id != m_shownId)
        return;
    const std::optional<AppRouter::Sheet> sheet = std::exchange(m_shown, std::nullopt);
    if (m_router && sameSheet(m_router->presentedSheet(), sheet))
        m_router->setPresentedSheet(std::nullopt);
}
