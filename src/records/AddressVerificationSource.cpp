#include "records/AddressVerificationSource.h"
