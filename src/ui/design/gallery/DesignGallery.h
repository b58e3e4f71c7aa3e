#pragma once

#include <QMainWindow>

#include <functional>

class Clock;
class GalleryPage;
class MotionPreference;
class QListWidget;
class QStackedWidget;
class TestControlRegistry;

// What the pages build their widgets with: the process clock, the motion setting (the window's
// "Reduce motion" box drives it) and a control registry that no one reads.
struct GalleryContext
{
    Clock &clock;
    MotionPreference &motion;
    TestControlRegistry &registry;
};

// The design gallery: one page per group of shared widgets, listed on the left, each page showing
// its widgets side by side in their states. Pages are added by registration functions (see
// GalleryPages.h); a page is built the first time it is shown, or when pictures are saved.
class DesignGallery final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignGallery)

public:
    using PageBuilder = std::function<void(GalleryPage &page, GalleryContext &context)>;

    DesignGallery(GalleryContext &context, QWidget *parent = nullptr);

    // Adds a page under `title`; `build` fills it when it is first needed.
    void addPage(const QString &title, PageBuilder build);

    QStringList pageTitles() const;
    // Builds (if need be) and shows the page titled `title`; false when there is none.
    bool showPage(const QString &title);
    // Renders every page, in light and dark, to `<dir>/<page>-<scheme>.png`; false when one could
    // not be written.
    bool savePictures(const QString &dir);

private:
    struct Entry
    {
        QString title;
        PageBuilder build;
        GalleryPage *page = nullptr;
    };

    GalleryPage *pageAt(int row);
    void applyScheme(bool dark);

    GalleryContext &m_context;
    std::vector<Entry> m_entries;
    QListWidget *m_list;
    QStackedWidget *m_stack;
};
