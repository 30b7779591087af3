#pragma once

// Precompiled once per build tree for every Qt Test executable (see tests/CMakeLists.txt): Qt Test
// with the widgets and the standard headers that most tests include. Tests still include what
// they use themselves.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtCore>
#include <QtGui>
#include <QtTest>
#include <QtWidgets>
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>
