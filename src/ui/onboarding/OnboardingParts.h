#pragma once

#include "ui/design/DesignTokens.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QString>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

// The pieces the first start's sheets share: a sheet on the window's canvas colour, the labels in
// the design's type and colours, and a symbol drawn in a colour of the appearance.
namespace OnboardingParts {

// A plain-text label in `type` (and `weight`), wrapped, in `colour` when given (else the text
// colour), following the appearance.
QLabel *text(const QString &content, TypeToken type, QWidget *parent, QFont::Weight weight = QFont::Normal,
             std::optional<ColorToken> colour = std::nullopt);
// A primary button of a sheet's footer: semibold, at least 120 pixels wide, the default one.
QPushButton *primaryButton(const QString &title, QWidget *parent);
// The caption-sized badge: `content` on its colour at 20 % in a small rounded box.
QLabel *badge(const QString &content, ColorToken colour, QWidget *parent);

} // namespace OnboardingParts

// A symbol drawn at `extent` in a colour of the appearance, drawn again when the appearance
// changes; hidden from accessibility tools unless given a name.
class OnboardingSymbolLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OnboardingSymbolLabel)

public:
    OnboardingSymbolLabel(const QString &symbol, int extent, ColorToken colour, QWidget *parent = nullptr);
    ~OnboardingSymbolLabel() override;

    void setSymbol(const QString &symbol, ColorToken colour);
    void setOpacity(double opacity);
    const QString &symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void draw();

    QString m_symbol;
    int m_extent;
    ColorToken m_colour;
    double m_opacity = 1.0;
};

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
