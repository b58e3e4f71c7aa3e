#include "ui/design/gallery/DesignGallery.h"

#include "ui/design/AppearancePalettes.h"
#include "ui/design/DesignTokens.h"
#include "ui/design/MotionPreference.h"
#include "ui/design/gallery/GalleryPage.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString fileStem(const QString &title)
{
    QString stem;
    for (const QChar c : title.toLower())
        stem += c.isLetterOrNumber() ? c : QLatin1Char('-');
    return stem;
}

} // namespace

DesignGallery::DesignGallery(GalleryContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context), m_list(new QListWidget), m_stack(new QStackedWidget)
{
    setWindowTitle(QStringLiteral("Vellox design gallery"));
    auto *central = new QWidget;
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *side = new QWidget;
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(8, 8, 8, 8);
    sideColumn->addWidget(m_list, 1);
    auto *dark = new QCheckBox(QStringLiteral("Dark appearance"));
    dark->setChecked(DesignTokens::currentScheme() == ColorScheme::dark);
    sideColumn->addWidget(dark);
    auto *reduce = new QCheckBox(QStringLiteral("Reduce motion"));
    reduce->setChecked(context.motion.reduceMotion());
    sideColumn->addWidget(reduce);
    side->setFixedWidth(210);

    row->addWidget(side);
    row->addWidget(m_stack, 1);
    setCentralWidget(central);
    resize(1180, 820);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int current) {
        if (GalleryPage *page = pageAt(current))
            m_stack->setCurrentWidget(page->parentWidget()->parentWidget());
    });
    connect(dark, &QCheckBox::toggled, this, &DesignGallery::applyScheme);
    connect(reduce, &QCheckBox::toggled, &context.motion, &MotionPreference::setReduceMotion);
    connect(&context.motion, &MotionPreference::reduceMotionChanged, reduce, &QCheckBox::setChecked);
}

void DesignGallery::addPage(const QString &title, PageBuilder build)
{
    m_entries.push_back(Entry{title, std::move(build), nullptr});
    m_list->addItem(title);
    if (m_list->count() == 1)
        m_list->setCurrentRow(0);
}

QStringList DesignGallery::pageTitles() const
{
    QStringList titles;
    for (const Entry &entry : m_entries)
        titles << entry.title;
    return titles;
}

bool DesignGallery::showPage(const QString &title)
{
    for (int row = 0; row < int(m_entries.size()); ++row) {
        if (m_entries[size_t(row)].title == title) {
            m_list->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

GalleryPage *DesignGallery::pageAt(int row)
{
    if (row < 0 || row >= int(m_entries.size()))
        return nullptr;
    Entry &entry = m_entries[size_t(row)];
    if (!entry.page) {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        entry.page = new GalleryPage;
        entry.build(*entry.page, m_context);
        scroll->setWidget(entry.page);
        m_stack->addWidget(scroll);
    }
    return entry.page;
}

void DesignGallery::applyScheme(bool dark)
{
    // The tokens read the application's palette; widgets already shown keep the one they resolved,
    // so the window is given it too.
    const QPalette palette = dark ? AppearancePalettes::dark() : AppearancePalettes::light();
    QApplication::setPalette(palette);
    setPalette(palette);
    // Pages read the palette when they are built: build them again in the new appearance.
    const int current = m_list->currentRow();
    for (Entry &entry : m_entries) {
        if (entry.page) {
            QWidget *scroll = entry.page->parentWidget()->parentWidget();
            m_stack->removeWidget(scroll);
            scroll->deleteLater();
            entry.page = nullptr;
        }
    }
    if (GalleryPage *page = pageAt(current))
        m_stack->setCurrentWidget(page->parentWidget()->parentWidget());
}

bool DesignGallery::savePictures(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return false;
    // Shown, so that the widgets that animate on appearing do so.
    show();
    bool allSaved = true;
    for (const bool dark : {false, true}) {
        applyScheme(dark);
        for (int row = 0; row < int(m_entries.size()); ++row) {
            m_list->setCurrentRow(row);
            GalleryPage *page = pageAt(row);
            page->ensurePolished();
            page->adjustSize();
            page->resize(page->sizeHint().expandedTo(QSize(900, 200)));
            // A moment for searches and appearing widgets to settle (the gallery's own event loop
            // has not started yet), then each state as it ends up, the repeating ones as they start.
            QEventLoop settle;
            QTimer::singleShot(450, &settle, &QEventLoop::quit);
            settle.exec();
            for (QAbstractAnimation *animation : page->findChildren<QAbstractAnimation *>()) {
                if (animation->totalDuration() > 0)
                    animation->setCurrentTime(animation->totalDuration());
            }
            const QString name = fileStem(m_entries[size_t(row)].title)
                + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
            allSaved = page->grab().save(QDir(dir).filePath(name)) && allSaved;
        }
    }
    return allSaved;
}
