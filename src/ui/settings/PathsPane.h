#pragma once

#include "ui/settings/model/PathsPaneModel.h"

#include <QWidget>

#include <array>

class LineLimitedLabel;
class QPushButton;
class StatusBadge;
struct ScreenContext;

// The Paths pane: a row per folder (its path or "Not set", "Not found" when nothing is there any
// more, a button that shows it in the file manager, "Clear" for the finalised root and
// "Choose…"), then the two template switches. The existence of the folders is checked again each
// time the pane is shown.
class PathsPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PathsPane)

public:
    // Takes ownership of `model`.
    PathsPane(PathsPaneModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~PathsPane() override;

    PathsPaneModel &model() const { return *m_model; }

    // The automation identifier of a row's part ("prefs.paths.matters.choose").
    static QString controlId(PathsPaneModel::Root root, const char *part);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct FolderRow
    {
        LineLimitedLabel *path = nullptr;
        StatusBadge *missing = nullptr;
        QPushButton *reveal = nullptr;
        QPushButton *clear = nullptr; // the finalised root only
    };

    QWidget *folderRow(PathsPaneModel::Root root, const QString &label, const QString &chooseName,
                       const ScreenContext &screen);
    void showFolders();

    PathsPaneModel *m_model;
    std::array<FolderRow, 3> m_rows;
};
