#include "foundation/logging/LogCategories.h"

Q_LOGGING_CATEGORY(lcFoundation, "vellox.foundation")
Q_LOGGING_CATEGORY(lcRecords, "vellox.records")
Q_LOGGING_CATEGORY(lcMatters, "vellox.matters")
Q_LOGGING_CATEGORY(lcTemplates, "vellox.templates")
Q_LOGGING_CATEGORY(lcEngine, "vellox.engine")
Q_LOGGING_CATEGORY(lcUi, "vellox.ui")
