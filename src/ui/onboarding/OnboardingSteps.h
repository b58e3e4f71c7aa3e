#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>

class CompleteStepModel;
class OnboardingModel;
class PathsSetupModel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SymbolLabel;
class SymbolText;
class WelcomeStepModel;
struct ScreenContext;

// The welcome step: the greeting, the four features and the Setup Pack card (the found pack with
// "Set up from your firm's Setup Pack", or "Import a Setup Pack…"), the unlocking line or the
// installer's summary. Its buttons register as "onboarding.use_found_pack" and
// "onboarding.import_pack", its lines as "onboarding.found_pack", ".pack_error" and ".pack_summary".
class WelcomeStepView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeStepView)

public:
    WelcomeStepView(WelcomeStepModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~WelcomeStepView() override;

    QLabel *foundLine() const { return m_found; }
    QLabel *errorLine() const { return m_error; }
    QLabel *summaryLine() const { return m_summary; }
    QPushButton *useFoundButton() const { return m_useFound; }

private:
    void refresh();

    WelcomeStepModel &m_model;
    QWidget *m_card;
    QWidget *m_unlocking;
    QWidget *m_done;
    QLabel *m_summary;
    QPushButton *m_useFound;
    QPushButton *m_import;
    QPushButton *m_importOther;
    QLabel *m_found;
    QLabel *m_hint;
    QLabel *m_error;
};

// The file-locations step: the matters and templates folders with "Choose Folder..." each
// ("onboarding.select_matters_root", "onboarding.select_templates_root"), their saved or not-saved
// lines and the number of matter types found in the templates folder ("onboarding.matter_types").
class PathsStepView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PathsStepView)

public:
    // Takes `model`.
    PathsStepView(PathsSetupModel *model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~PathsStepView() override;

    PathsSetupModel &model() const { return *m_model; }
    SymbolText *matterTypesLine() const { return m_packs; }

private:
    void refresh();

    PathsSetupModel *m_model;
    QLabel *m_mattersPath;
    QLabel *m_templatesPath;
    SymbolText *m_mattersStatus;
    SymbolText *m_templatesStatus;
    SymbolText *m_packs;
};

// The numbering step: the three formats with the example number, the starting number (for
// sequential numbers; "onboarding.next_number", taken on Return or leaving the field), the folder
// naming template ("onboarding.folder_template") and the folder name it gives.
class NumberingStepView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NumberingStepView)

public:
    NumberingStepView(OnboardingModel &model, const ScreenContext &screen, QWidget *parent = nullptr);
    ~NumberingStepView() override;

    QLineEdit *nextNumberField() const { return m_nextNumber; }
    QLineEdit *templateField() const { return m_template; }
    QLabel *previewLine() const { return m_preview; }

private:
    void refresh();

    OnboardingModel &m_model;
    QList<QRadioButton *> m_formats;
    QLabel *m_example;
    QWidget *m_startingBlock;
    QLineEdit *m_nextNumber;
    QLineEdit *m_template;
    QLabel *m_preview;
};

// The completion step: ready, or the one thing left for document generation, the next steps with
// their shortcuts and where to change everything later.
class CompleteStepView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompleteStepView)

public:
    // Takes `model`.
    CompleteStepView(CompleteStepModel *model, QWidget *parent = nullptr);
    ~CompleteStepView() override;

    CompleteStepModel &model() const { return *m_model; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }

private:
    void refresh();

    CompleteStepModel *m_model;
    SymbolLabel *m_status;
    QLabel *m_title;
    QLabel *m_subtitle;
};
