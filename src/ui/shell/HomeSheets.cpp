#include "ui/shell/HomeSheets.h"

#include "appmodel/AppRouter.h"
#include "ui/design/DesignTokens.h"
#include "ui/home/MattersFolderPrompt.h"
#include "ui/home/model/MattersFolderPromptModel.h"

#include <QDialog>
#include <QSize>

void HomeSheets::install(RouterSheets &sheets, const Services &services, RouterSheets::Factory wizard,
                         RouterSheets::Factory tester)
{
    using Kind = AppRouter::Sheet::Kind;
    sheets.setFactory(
        Kind::newMatter,
        [services, wizard = std::move(wizard)](const AppRouter::Sheet &sheet, QWidget *window) -> QDialog * {
            if (!sheet.folder()) {
                auto *model = new MattersFolderPromptModel(
                    MattersFolderPromptModel::Services{.router = services.router, .dialogs = services.dialogs},
                    sheet.preselectedTypeID());
                return new MattersFolderPrompt(model, services.controls, window);
            }
            return wizard ? wizard(sheet, window) : nullptr;
        });
    if (tester) {
        sheets.setFactory(Kind::templateTest,
                          [tester = std::move(tester)](const AppRouter::Sheet &sheet, QWidget *window) -> QDialog * {
                              QDialog *dialog = tester(sheet, window);
                              if (dialog) {
                                  dialog->setMinimumSize(dialog->minimumSize().expandedTo(
                                      DesignTokens::sheetSize(SheetSizeToken::templateTester)));
                              }
                              return dialog;
                          });
    }
}
