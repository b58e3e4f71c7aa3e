#include "ui/design/MatterPickerSheet.h"

#include "ui/design/DesignTokens.h"
#include "ui/design/Divider.h"
#include "ui/design/HoverEffectModifier.h"
#include "ui/design/MatterPickerModel.h"
#include "ui/design/MatterTypeAppearance.h"
#include "ui/design/SymbolIcons.h"
#include "ui/design/TestRegisteredModifier.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor secondary()
{
    return DesignTokens::color(ColorToken::secondary);
}

QLabel *tintedLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QFont sized(QFont font, qreal pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(qRound(pixels));
    font.setWeight(weight);
    return font;
}

QFont caption(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// The rounded search box: control background, outlined in the accent colour while the field has
// focus.
class SearchBox final : public QWidget
{
public:
    SearchBox(QWidget *field, QWidget *parent) : QWidget(parent), m_field(field) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = m_field->hasFocus();
        const qreal line = focused ? 1.5 : 1.0;
        const QRectF bounds = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
        QPainterPath shape;
        shape.addRoundedRect(bounds, 10, 10);
        painter.fillPath(shape, DesignTokens::color(ColorToken::controlBackground));
        const QColor outline = focused ? DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.3)
                                       : DesignTokens::withOpacity(DesignTokens::color(ColorToken::primary), 0.08);
        painter.setPen(QPen(outline, line));
        painter.drawPath(shape);
    }

private:
    QWidget *m_field;
};

// A whole-rectangle clickable matter row, tinted with the accent colour while highlighted.
class MatterRow final : public QAbstractButton
{
public:
    explicit MatterRow(QWidget *parent) : QAbstractButton(parent) { setCursor(Qt::PointingHandCursor); }

    void setHighlighted(bool highlighted)
    {
        if (highlighted == m_highlighted)
            return;
        m_highlighted = highlighted;
        setProperty("highlighted", highlighted);
        update();
    }

    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        if (m_highlighted)
            painter.fillPath(shape, DesignTokens::withOpacity(DesignTokens::color(ColorToken::accent), 0.14));
    }

private:
    bool m_highlighted = false;
};

} // namespace

MatterPickerSheet::MatterPickerSheet(MatterPickerModel *model, const MatterTypeAppearance &appearance,
                                     TestControlRegistry *registry, const MotionPreference &motion,
                                     FolderPanel folderPanel, QWidget *parent)
    : QDialog(parent), m_model(model), m_appearance(appearance), m_motion(motion),
      m_folderPanel(std::move(folderPanel)), m_search(new QLineEdit(this)), m_clear(new QToolButton(this)),
      m_list(new QWidget(this)), m_listLayout(new QVBoxLayout(m_list)),
      m_chooseFolder(new QPushButton(QStringLiteral("Choose folder…"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_open(new QPushButton(QStringLiteral("Open"), this))
{
    model->setParent(this);
    setWindowTitle(model->title());
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 460);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(8);
    header->addWidget(tintedLabel(model->title(), sized(font(), 15, QFont::DemiBold),
                                  DesignTokens::color(ColorToken::primary), this));
    auto *prompt = tintedLabel(model->prompt(), caption(this), secondary(), this);
    prompt->setWordWrap(true);
    header->addWidget(prompt);

    m_searchBox = new SearchBox(m_search, this);
    auto *searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(12, 8, 12, 8);
    searchRow->setSpacing(8);
    auto *glass = new QLabel(m_searchBox);
    glass->setPixmap(
        SymbolIcons::tintedPixmap(QStringLiteral("magnifyingglass"), 13, secondary(), devicePixelRatioF()));
    searchRow->addWidget(glass);
    m_search->setParent(m_searchBox);
    m_search->setFrame(false);
    m_search->setFont(sized(font(), 14));
    m_search->setPlaceholderText(QStringLiteral("Search matters…"));
    m_search->setAccessibleName(QStringLiteral("Search matters"));
    QPalette fieldPalette = m_search->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(fieldPalette);
    m_search->installEventFilter(this);
    searchRow->addWidget(m_search, 1);
    m_clear->setParent(m_searchBox);
    m_clear->setAutoRaise(true);
    m_clear->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("xmark.circle.fill"), 14, DesignTokens::withOpacity(secondary(), 0.5), devicePixelRatioF())));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    searchRow->addWidget(m_clear);
    header->addWidget(m_searchBox);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));

    auto *area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(16, 16, 16, 16);
    areaLayout->setSpacing(0);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(4);
    areaLayout->addWidget(m_list);
    areaLayout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(area);
    column->addWidget(scroll, 1);
    column->addWidget(horizontalDivider(this));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(8);
    m_chooseFolder->setIcon(QIcon(SymbolIcons::tintedPixmap(
        QStringLiteral("folder"), 12, DesignTokens::color(ColorToken::primary), devicePixelRatioF())));
    m_chooseFolder->setFont(sized(font(), 12));
    m_chooseFolder->setToolTip(QStringLiteral("Open a matter folder from disk"));
    m_chooseFolder->setAutoDefault(false);
    footer->addWidget(m_chooseFolder);
    footer->addStretch();
    m_cancel->setAutoDefault(false);
    footer->addWidget(m_cancel);
    m_open->setDefault(true);
    footer->addWidget(m_open);
    column->addLayout(footer);

    TestRegisteredModifier::attach(
        m_search, QStringLiteral("matter_picker.search"), TestControlKind::textField,
        [this] { m_search->setFocus(Qt::OtherFocusReason); }, registry);
    TestRegisteredModifier::attach(
        m_cancel, QStringLiteral("matter_picker.cancel"), TestControlKind::button, [model] { model->cancel(); },
        registry);
    TestRegisteredModifier::attach(
        m_open, QStringLiteral("matter_picker.open"), TestControlKind::button, [model] { model->selectHighlighted(); },
        registry);

    connect(m_search, &QLineEdit::textEdited, model, &MatterPickerModel::setSearchQuery);
    connect(m_clear, &QToolButton::clicked, model, [model] { model->setSearchQuery(QString()); });
    connect(m_chooseFolder, &QPushButton::clicked, this, &MatterPickerSheet::chooseFolderFromDisk);
    connect(m_cancel, &QPushButton::clicked, model, &MatterPickerModel::cancel);
    connect(m_open, &QPushButton::clicked, model, &MatterPickerModel::selectHighlighted);
    connect(model, &MatterPickerModel::searchQueryChanged, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::modelReset, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::rowsInserted, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &MatterPickerSheet::rebuild);
    connect(model, &QAbstractItemModel::dataChanged, this, &MatterPickerSheet::rebuild);
    connect(model, &MatterPickerModel::highlightedIndexChanged, this, &MatterPickerSheet::refreshHighlight);
    connect(&appearance, &MatterTypeAppearance::stylesChanged, this, &MatterPickerSheet::rebuild);
    rebuild();
}

MatterPickerSheet::~MatterPickerSheet() = default;

QList<QAbstractButton *> MatterPickerSheet::rows() const
{
    return m_rows;
}

QStringList MatterPickerSheet::visibleTexts() const
{
    QStringList texts;
    for (QLabel *label : m_list->findChildren<QLabel *>(QStringLiteral("sectionText")))
        texts.append(label->text());
    return texts;
}

void MatterPickerSheet::rebuild()
{
    if (m_search->text() != m_model->searchQuery())
        m_search->setText(m_model->searchQuery());
    m_clear->setVisible(!m_model->searchQuery().isEmpty());

    m_rows.clear();
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto heading = [this](const QString &word) {
        QFont font = sized(this->font(), 10, QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        auto *label = tintedLabel(word, font, DesignTokens::withOpacity(secondary(), 0.7), m_list);
        label->setObjectName(QStringLiteral("sectionText"));
        label->setContentsMargins(0, 0, 0, 2);
        m_listLayout->addWidget(label);
    };

    using Section = MatterPickerModel::Section;
    const auto rowsOf = [this](Section section) {
        QList<int> rows;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->index(row).data(MatterPickerModel::SectionRole).value<Section>() == section)
                rows.append(row);
        }
        return rows;
    };
    const auto addRows = [this](const QList<int> &rows) {
        for (int row : rows)
            m_listLayout->addWidget(matterRow(m_model->index(row)));
    };

    if (!m_model->searchQuery().isEmpty()) {
        heading(QStringLiteral("RESULTS"));
        if (m_model->rowCount() == 0) {
            auto *line =
                tintedLabel(QStringLiteral("No matters match “") + m_model->searchQuery() + QStringLiteral("”."),
                            caption(this), secondary(), m_list);
            line->setObjectName(QStringLiteral("sectionText"));
            line->setContentsMargins(0, 8, 0, 8);
            m_listLayout->addWidget(line);
        }
        addRows(rowsOf(Section::results));
    } else {
        const QList<int> pinned = rowsOf(Section::pinned);
        const QList<int> recent = rowsOf(Section::recent);
        if (!pinned.isEmpty()) {
            heading(QStringLiteral("PINNED"));
            addRows(pinned);
            auto *gap = new QWidget(m_list);
            auto *gapLayout = new QVBoxLayout(gap);
            gapLayout->setContentsMargins(0, 4, 0, 4);
            gapLayout->addWidget(horizontalDivider(gap));
            m_listLayout->addWidget(gap);
        }
        if (!recent.isEmpty()) {
            heading(QStringLiteral("RECENT"));
            addRows(recent);
        }
        if (pinned.isEmpty() && recent.isEmpty()) {
            auto *empty = new QWidget(m_list);
            auto *emptyLayout = new QVBoxLayout(empty);
            emptyLayout->setContentsMargins(0, 20, 0, 20);
            emptyLayout->setSpacing(6);
            auto *symbol = new QLabel(empty);
            symbol->setPixmap(SymbolIcons::tintedPixmap(QStringLiteral("folder.badge.questionmark"), 32, secondary(),
                                                        devicePixelRatioF()));
            symbol->setAlignment(Qt::AlignCenter);
            emptyLayout->addWidget(symbol);
            auto *title = tintedLabel(QStringLiteral("No recent matters"), sized(font(), 15, QFont::DemiBold),
                                      DesignTokens::color(ColorToken::primary), empty);
            title->setObjectName(QStringLiteral("sectionText"));
            title->setAlignment(Qt::AlignCenter);
            emptyLayout->addWidget(title);
            auto *description = tintedLabel(QStringLiteral("Start typing above to search, or choose a folder below."),
                                            font(), secondary(), empty);
            description->setObjectName(QStringLiteral("sectionText"));
            description->setAlignment(Qt::AlignCenter);
            description->setWordWrap(true);
            emptyLayout->addWidget(description);
            m_listLayout->addWidget(empty);
        }
    }
    // New rows of a sheet already on screen are shown at once, not on the next turn of the loop.
    for (QWidget *child : m_list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    m_open->setEnabled(m_model->rowCount() > 0);
    refreshHighlight();
}

QAbstractButton *MatterPickerSheet::matterRow(const QModelIndex &index)
{
    const QString type = index.data(MatterPickerModel::MatterTypeRole).toString();
    const QString number = index.data(MatterPickerModel::MatterNumberRole).toString();
    const QString client = index.data(MatterPickerModel::ClientRole).toString();
    const QString folder = index.data(MatterPickerModel::FolderRole).toString();
    auto *row = new MatterRow(m_list);
    row->setObjectName(QStringLiteral("matter_picker.row"));
    row->setAccessibleName(number);
    row->setProperty("position", index.row());
    auto *face = new QHBoxLayout(row);
    face->setContentsMargins(8, 6, 8, 6);
    face->setSpacing(8);

    auto *icon = new QLabel(row);
    icon->setFixedWidth(20);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(SymbolIcons::tintedPixmap(
        m_appearance.symbolName(type), 13, DesignTokens::withOpacity(m_appearance.color(type, ColorScheme::light), 0.8),
        devicePixelRatioF()));
    face->addWidget(icon);
    QFont mono = caption(this);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("monospace"));
    auto *numberLabel = tintedLabel(number, mono, DesignTokens::color(ColorToken::accent), row);
    numberLabel->setObjectName(QStringLiteral("number"));
    face->addWidget(numberLabel);
    if (!client.isEmpty()) {
        auto *clientLabel =
            tintedLabel(client, sized(font(), 13, QFont::Medium), DesignTokens::color(ColorToken::primary), row);
        clientLabel->setObjectName(QStringLiteral("client"));
        face->addWidget(clientLabel);
    }
    auto *typeLabel =
        tintedLabel(index.data(MatterPickerModel::TypeLabelRole).toString(), caption(this), secondary(), row);
    typeLabel->setObjectName(QStringLiteral("type"));
    face->addWidget(typeLabel);
    face->addStretch();
    for (QLabel *part : row->findChildren<QLabel *>())
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    HoverEffectModifier::attach(row, 1.005, 8, m_motion);
    connect(row, &QAbstractButton::clicked, m_model, [model = m_model, folder] { model->select(folder); });
    m_rows.append(row);
    return row;
}

void MatterPickerSheet::refreshHighlight()
{
    for (QAbstractButton *row : std::as_const(m_rows))
        static_cast<MatterRow *>(row)->setHighlighted(row->property("position").toInt() == m_model->highlightedIndex());
}

void MatterPickerSheet::chooseFolderFromDisk()
{
    if (!m_folderPanel)
        return;
    m_folderPanel(this, m_model->prompt(),
                  [model = QPointer<MatterPickerModel>(m_model)](const std::optional<QString> &folder) {
                      if (model && folder && !folder->isEmpty())
                          model->select(*folder);
                  });
}

bool MatterPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_searchBox->update();
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Escape:
                m_model->handleEscape();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Handled here so that the default button does not choose a second time.
                m_model->selectHighlighted();
                return true;
            case Qt::Key_Down:
                m_model->moveHighlight(+1);
                return true;
            case Qt::Key_Up:
                m_model->moveHighlight(-1);
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MatterPickerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_model->sheetShown();
    m_search->setFocus();
}

void MatterPickerSheet::reject()
{
    // Escape outside the search field is the Cancel button's shortcut; the presenter closes.
    m_model->cancel();
}
