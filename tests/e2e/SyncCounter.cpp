/*
 * Wraps SQLite's default VFS so that syncs on chosen files can be counted. The first countUnder
 * registers a copy of the default VFS whose xOpen is countedOpen. That opens the real file in
 * memory behind a CountedFile and hands SQLite a table of forwarding methods. Whether a file
 * counts is settled once, at open, from the folder strings under folderMutex. From then on
 * countedSync only reads that flag and raises the atomic counter that syncs reports.
 */
#include "SyncCounter.hpp"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace e2e {
namespace {

sqlite3_vfs* realVfs = nullptr;
// Static storage, because SQLite keeps the registered pointer and does not copy the struct.
sqlite3_vfs countingVfs;
std::mutex folderMutex;
std::string countedFolder, exceptFolder;
// Atomic because countedSync raises it without taking folderMutex, on whichever thread SQLite
// syncs from.
std::atomic<long long> syncCount{0};

// A file opened through the counting VFS: the real file's methods, with xSync counted.
struct CountedFile {
    sqlite3_file base;       // must be first: SQLite sees this struct as a sqlite3_file
    sqlite3_io_methods methods;
    bool counted;
    // The real file object starts right behind this struct, in the same block that SQLite
    // allocates from szOsFile.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CountedFile* counted(sqlite3_file* file) { return reinterpret_cast<CountedFile*>(file); }

int countedSync(sqlite3_file* file, int flags) {
    CountedFile* self = counted(file);
    // Counted before the real call, so a sync that fails counts as well.
    if (self->counted) ++syncCount;
    return self->real()->pMethods->xSync(self->real(), flags);
}


int countedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    CountedFile* self = counted(file);
    const int code = realVfs->xOpen(realVfs, name, self->real(), flags, outFlags);
    // A null pMethods tells SQLite that there is nothing to close, so it must be set whenever the
    // real open left no methods.
    if (code != SQLITE_OK || !self->real()->pMethods) {
        file->pMethods = nullptr;
        return code;
    }
    {
        std::lock_guard<std::mutex> lock(folderMutex);
        // SQLite passes a null name for temporary files. They become an empty path, which cannot
        // start with a non-empty folder and so is not counted.
        const std::string path = name ? name : "";
        // A plain text prefix test: with folder "/t/a/" and except "/t/a/b/", "/t/a/x.db" counts
        // and "/t/a/b/x.db" does not.
        self->counted = !countedFolder.empty() && path.rfind(countedFolder, 0) == 0 &&
                        (exceptFolder.empty() || path.rfind(exceptFolder, 0) != 0);
    }
    const sqlite3_io_methods* real = self->real()->pMethods;
    // The copy keeps the real iVersion, so SQLite expects no more methods than the real file has.
    // The entries are then replaced, since the real methods need real() and not the wrapper.
    self->methods = *real;
    self->methods.xClose = [](sqlite3_file* f) {
        const int closed = counted(f)->real()->pMethods->xClose(counted(f)->real());
        return closed;
    };
    self->methods.xSync = &countedSync;
    self->methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return counted(f)->real()->pMethods->xRead(counted(f)->real(), b, n, o);
    };
    self->methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return counted(f)->real()->pMethods->xWrite(counted(f)->real(), b, n, o);
    };
    self->methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
        return counted(f)->real()->pMethods->xTruncate(counted(f)->real(), n);
    };
    self->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
        return counted(f)->real()->pMethods->xFileSize(counted(f)->real(), n);
    };
    self->methods.xLock = [](sqlite3_file* f, int l) { return counted(f)->real()->pMethods->xLock(counted(f)->real(), l); };
    self->methods.xUnlock = [](sqlite3_file* f, int l) {
        return counted(f)->real()->pMethods->xUnlock(counted(f)->real(), l);
    };
    self->methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return counted(f)->real()->pMethods->xCheckReservedLock(counted(f)->real(), r);
    };
    self->methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return counted(f)->real()->pMethods->xFileControl(counted(f)->real(), op, arg);
    };
    self->methods.xSectorSize = [](sqlite3_file* f) { return counted(f)->real()->pMethods->xSectorSize(counted(f)->real()); };
    self->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return counted(f)->real()->pMethods->xDeviceCharacteristics(counted(f)->real());
    };
    // The shared-memory methods exist only from version 2 on, and the fetch pair below only from
    // version 3.
    if (real->iVersion >= 2) {
        self->methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
            return counted(f)->real()->pMethods->xShmMap(counted(f)->real(), region, size, extend, p);
        };
        self->methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return counted(f)->real()->pMethods->xShmLock(counted(f)->real(), offset, n, flags);
        };
        self->methods.xShmBarrier = [](sqlite3_file* f) { counted(f)->real()->pMethods->xShmBarrier(counted(f)->real()); };
        self->methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return counted(f)->real()->pMethods->xShmUnmap(counted(f)->real(), deleteFlag);
        };
    }
    if (real->iVersion >= 3) {
        self->methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return counted(f)->real()->pMethods->xFetch(counted(f)->real(), o, n, p);
        };
        self->methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return counted(f)->real()->pMethods->xUnfetch(counted(f)->real(), o, p);
        };
    }
    // The table lives inside the file object itself, so it stays valid as long as SQLite uses the
    // file.
    file->pMethods = &self->methods;
    return SQLITE_OK;
}

}  // namespace

void SyncCounter::countUnder(const std::string& folder, const std::string& except) {
    if (!realVfs) {
        realVfs = sqlite3_vfs_find(nullptr);
        countingVfs = *realVfs;
        countingVfs.zName = "caucora-sync-counter";
        // Room for both parts: the wrapper first, then as many bytes as the real VFS asks for.
        countingVfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + realVfs->szOsFile;
        countingVfs.xOpen = &countedOpen;
        // The 1 makes it the default VFS. Connections opened earlier keep the VFS they were opened
        // with.
        sqlite3_vfs_register(&countingVfs, 1);
    }
    std::lock_guard<std::mutex> lock(folderMutex);
    countedFolder = folder;
    exceptFolder = except;
    // Files already open keep the flag from their own open, so their later syncs still add to the
    // new count.
    syncCount = 0;
}

long long SyncCounter::syncs() { return syncCount.load(); }

}  // namespace e2e
