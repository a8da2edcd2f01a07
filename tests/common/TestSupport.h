#pragma once

#include <QString>

// Small shared fixtures for the tests.
namespace TestSupport {
// The built program folder (Presets.fil, help, orvanta-sim).
QString binDir();
QString sourceDir();
QString presetsPath();
// Keeps settings and data of a test away from the real user's files.
void isolateUserFiles();
}
