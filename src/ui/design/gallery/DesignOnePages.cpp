#include "ui/design/gallery/GalleryPages.h"

void registerIndicatorsPage(DesignGallery &gallery);
void registerInteractionPage(DesignGallery &gallery);
void registerLoadingAndOnboardingPage(DesignGallery &gallery);

void registerDesignOnePages(DesignGallery &gallery)
{
    registerIndicatorsPage(gallery);
    registerInteractionPage(gallery);
    registerLoadingAndOnboardingPage(gallery);
}
