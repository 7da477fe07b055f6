// Golden pictures: frames drawn by the game compared pixel for pixel with
// small PNG files kept beside these tests (tests/game/drawing/golden/). Run the
// tests with PELKO_UPDATE_GOLDEN=1 to write the files afresh after a change
// to the drawing that has been checked by eye.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/kit/compositor.h"

::testing::AssertionResult MatchesGolden(const kit::Picture& picture, const std::string& name);
