#include "records/ConversionJournalState.h"
