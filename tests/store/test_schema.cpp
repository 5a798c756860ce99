#include "TestSupport.h"
#include "store/Sql.h"
TEST(Placeholder, Builds) { SUCCEED(); }
