// System colours: kept in SystemMetrics.h with the metrics and the version; this header only forwards.
#pragma once

#include "platform/win/SystemMetrics.h"
