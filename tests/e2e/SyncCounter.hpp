#pragma once
// Counts the disk syncs SQLite asks for on the files under one folder: a VFS that wraps the
// default one, installed as the default for the whole test program, so every connection the
// client (or the in-process server) opens goes through it.

#include <string>

namespace e2e {

class SyncCounter {
public:
    // Installs the counting VFS once; counting starts at zero for files under `folder`.
    static void countUnder(const std::string& folder, const std::string& except = "");
    // Syncs (xSync calls: fsync or fdatasync) since countUnder.
    static long long syncs();
};

}  // namespace e2e
