#include "records/LeadEnumerations.h"
