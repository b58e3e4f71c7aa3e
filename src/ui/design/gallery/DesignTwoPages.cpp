#include "ui/design/gallery/GalleryPages.h"

// Pages of the second group of shared widgets: declare each page's registration function here
// and call it below.

void registerDesignTwoPages(DesignGallery &)
{
}
