// Measuring and painting text, and the Qt event loop, need one GUI application for the whole test
// program (offscreen under ctest); tests never make their own. Include this
// header from one source of a test program to start one for the whole run.
#pragma once

#include <QGuiApplication>

#include "common/QtEnvironment.h"

using TQtApplicationEnvironment = TQtEnvironment<QGuiApplication>;

inline ::testing::Environment* const QtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtApplicationEnvironment);
