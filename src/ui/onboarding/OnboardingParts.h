#pragma once

#include "ui/design/DesignTokens.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

// The pieces the first start's sheets share: a sheet on the window's canvas colour and its footer's
// primary button.
namespace OnboardingParts {

// A primary button of a sheet's footer: semibold, at least 120 pixels wide, the default one.
QPushButton *primaryButton(const QString &title, QWidget *parent);

} // namespace OnboardingParts

// A start-up sheet: window-modal over its window, drawn on the canvas colour, and centred on the
// window again whenever the window moves or resizes while it shows (the main window takes its saved
// place only after the first sheet has appeared). (The sheet host keeps Escape and the window's
// close button from ending it.)
class StartupSheet : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupSheet)

public:
    explicit StartupSheet(QWidget *parent = nullptr);
    ~StartupSheet() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A header bar: the symbol, the title over the subtitle. The subtitle label is returned.
    QLabel *addHeader(QBoxLayout *column, const QString &symbol, const QString &title, const QString &subtitle);

private:
    QPointer<QWidget> m_followed; // the window the sheet is centred on
};
