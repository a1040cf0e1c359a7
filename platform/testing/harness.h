// The test harness for window code in one include: scripted input, records
// of message boxes, beeps and message sequences, and pixel checks.
#pragma once

#include "platform/testing/pixels.h"
#include "platform/testing/records.h"
#include "platform/testing/script.h"
