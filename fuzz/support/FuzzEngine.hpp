#pragma once
// What the fuzz targets share: a writable folder of their own, made once per process, and a
// log that goes nowhere (a reader logs every refusal, and the fuzzer would drown in them).

#include <string>

namespace fuzzing {

// Points the engine's writable directory at a fresh private folder (once) and silences the
// log. Returns the folder, with its trailing separator.
const std::string& prepareEngine();

}  // namespace fuzzing
