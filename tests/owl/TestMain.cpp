#include "common/QtWidgetsTestApp.h"
