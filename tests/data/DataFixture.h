#pragma once

#include "support/DataModuleFixture.h"

// The data layer's tests, and the helpers other folders borrow from them, run on the shared fresh
// data module.
using DataFixture = DataModuleFixture;
