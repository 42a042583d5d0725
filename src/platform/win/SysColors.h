// The system colours are in SystemMetrics.h, with the metrics and the version.
#pragma once

#include "platform/win/SystemMetrics.h"
