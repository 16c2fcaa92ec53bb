#include "LegacyTestSupport.h"

#include <gtest/gtest.h>
