#pragma once

#include "StatisticsFixture.h"
#include "consultation/ScreenFixture.h"

// The statistics screens, driven as a user does, on the sales history of the test.
class StatisticsScreenFixture : public StatisticsFixture, protected ScreenDriver
{
};
