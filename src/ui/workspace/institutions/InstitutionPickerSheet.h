#pragma once

#include <QDialog>

class BrandLogoService;
class InstitutionLogoService;
class InstitutionPickerModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class SearchField;
class TestControlRegistry;

// The sheet in which institutions are added to an estate matter: the catalog searched or browsed by
// category, a row per institution that adds it with a click (marked "Added" once on the matter or
// added in this visit), and the form of an institution typed in by hand. It stays open until Done or
// Close.
class InstitutionPickerSheet final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionPickerSheet)

public:
    struct Logos
    {
        BrandLogoService *brands = nullptr;
        InstitutionLogoService *downloads = nullptr;
    };

    // Takes ownership of `model` and opens it.
    InstitutionPickerSheet(InstitutionPickerModel *model, const Logos &logos, TestControlRegistry *registry,
                           QWidget *parent = nullptr);
    ~InstitutionPickerSheet() override;

    InstitutionPickerModel *model() const { return m_model; }
    QLineEdit *searchEdit() const;
    QLabel *capNote() const { return m_capNote; }
    QLabel *addedCount() const { return m_addedCount; }
    QPushButton *addCustomButton() const { return m_addCustom; }
    // The rows on display, in order.
    QList<QPushButton *> rows() const { return m_rows; }
    // Done and Close: stops the search and closes.
    void finish();

protected:
    void reject() override;

private:
    QWidget *makeHeader();
    QWidget *makeBrowse(TestControlRegistry *registry);
    QWidget *makeCustomForm(TestControlRegistry *registry);
    void refreshContent();
    void refreshCategories();
    void refreshForm();

    InstitutionPickerModel *m_model;
    Logos m_logos;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    SearchField *m_search = nullptr;
    QWidget *m_categoryRow = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QLabel *m_capNote = nullptr;
    QWidget *m_capDivider = nullptr;
    QLabel *m_addedCount = nullptr;
    QList<QPushButton *> m_rows;
    QLineEdit *m_customName = nullptr;
    QComboBox *m_customType = nullptr;
    QLineEdit *m_customEmail = nullptr;
    QLineEdit *m_customPhone = nullptr;
    QLineEdit *m_customAddress = nullptr;
    QPushButton *m_addCustom = nullptr;
    // Set while the form's fields are filled from the model, so that filling one is not taken for typing.
    bool m_fillingForm = false;
};
