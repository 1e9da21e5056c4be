// SPDX-License-Identifier: MIT
// The Application of a test binary that needs windows (application_test_main.cpp).
#pragma once

#include "platform/application.h"

/// The instance of the run's Application; null while the tests are only listed.
platform::HINSTANCE test_instance();
