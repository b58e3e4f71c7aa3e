#pragma once

// The desktop URL opener is a platform seam shared by every area.
#include "platform/UrlOpener.h"
