// The Windows version is in SystemMetrics.h, with the system colours and metrics.
#pragma once

#include "platform/win/SystemMetrics.h"
