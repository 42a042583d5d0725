// The one Qt application of a test program that makes widgets: a QApplication rather than a
// QGuiApplication. Include it from one source of the program, instead of QtTestApp.h.
#pragma once

#include <QApplication>

#define QV_TEST_APPLICATION QApplication
#include "common/QtTestApp.h"
