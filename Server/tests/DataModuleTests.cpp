// The service's data documents, read by the client's data module VM6Data.so.
#include "TestService.h"

#include <gtest/gtest.h>
