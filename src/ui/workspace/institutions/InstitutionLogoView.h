#pragma once

#include "records/InstitutionEnumerations.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class BrandLogoService;
class InstitutionLogoService;

// The square logo of an institution: the brand image shipped for its catalog entry, else the first
// of its logo address and its web site's favicons that loads, else (and while loading) its
// initials in its type's colour. An image that arrives for an institution no longer shown is
// dropped.
class InstitutionLogoView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InstitutionLogoView)

public:
    struct Source
    {
        QString name;
        InstitutionType type = InstitutionType::other;
        std::optional<QString> logoUrl;
        std::optional<QString> websiteUrl;
        std::optional<int> catalogId;
    };

    // Either service may be absent: the view then shows the initials.
    InstitutionLogoView(BrandLogoService *brands, InstitutionLogoService *logos, int size, QWidget *parent = nullptr);
    ~InstitutionLogoView() override;

    // Loads again only when the catalog id or the addresses changed; the initials follow the name at once.
    void setSource(const Source &source);
    // Rounded 4 up to 30 points, 6 above.
    static qreal cornerRadius(int size);
    bool showsImage() const { return !m_image.isNull(); }
    bool showsBrandImage() const { return showsImage() && m_bundled; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void showImage(const QImage &image, bool bundled, quint64 generation);

    BrandLogoService *m_brands;
    InstitutionLogoService *m_logos;
    int m_size;
    Source m_source;
    QString m_loadKey;
    QImage m_image;
    bool m_bundled = false;
    quint64 m_generation = 0;
};
