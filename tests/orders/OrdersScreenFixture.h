#pragma once

#include "OrdersFixture.h"
#include "consultation/ScreenFixture.h"

// The order screen and its pickers, driven as a user does, on the master data of an order.
class OrdersScreenFixture : public OrdersFixture, protected ScreenDriver
{
};
