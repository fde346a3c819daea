#pragma once
// Stored settings: a flat key-value store of bools, ints, floats, doubles and strings.
//
// Backed by a SQLite file ("UserDefault.sqlite") in the writable directory, in write-ahead-log
// mode with synchronous=NORMAL. The guarantee: once a set call returns (or, inside a
// `Batch`, once the outermost batch ends), the value is committed to the log, so a crash or
// kill of the process at any later point keeps it, and SQLite never leaves a torn store. No
// commit waits for the disk to sync: only `flush()` (the app going to the background, and
// closing the store) checkpoints the log into the file and syncs it, so a power cut between
// two flushes can lose at most the writes since the last one.
//
// A write of the value the key already holds is skipped. Reads come from an in-memory copy
// loaded when the store opens. A missing key (or one that cannot be read as the asked type)
// yields the given default. When the file cannot be opened the store keeps working in memory
// and logs why.

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store (flushing it); the next getInstance() opens it again from the
    // writable directory.
    static void destroyInstance();
    static constexpr const char* kFileName = "UserDefault.sqlite";

    // Groups the writes made while it lives into one transaction: several keys that belong
    // together (a saved turn, a login) land together or not at all, with one commit. Batches
    // nest; the outermost one commits when it ends.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteValueForKey(const std::string& key);
    // Moves every committed write from the log into the file and syncs it to the disk.
    void flush();

    ~UserDefault();

private:
    explicit UserDefault(const std::string& path);
    void write(const std::string& key, const std::string& text);
    bool step(sqlite3_stmt* statement, const char* what);
    void beginBatch();
    void endBatch();
    void closeDatabase();

    sqlite3* db_ = nullptr;  // owned; null when the store runs in memory only
    // Prepared once, finalised before db_ closes; null exactly when db_ is.
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    int batchDepth_ = 0;     // open Batch objects; a transaction is open while > 0 and db_ set
    std::unordered_map<std::string, std::string> values_;  // every stored value, as text
};

}  // namespace engine
