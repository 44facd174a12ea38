#include "OrdersFixture.h"
