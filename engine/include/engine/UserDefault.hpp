#pragma once
// Stored settings: a flat key-value store of bools, ints, floats, doubles and strings.
//
// Backed by a SQLite file ("UserDefault.sqlite") in the writable directory. Every write is
// one committed transaction by the time the call returns, so it survives a crash, and SQLite
// never leaves a torn store. Reads come from an in-memory copy loaded when the store opens.
// A missing key (or one that cannot be read as the asked type) yields the given default.
// When the file cannot be opened the store keeps working in memory and logs why.

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store; the next getInstance() opens it again from the writable directory.
    static void destroyInstance();
    static constexpr const char* kFileName = "UserDefault.sqlite";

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
    // Writes are already durable; kept for callers that expect it.
    void flush() {}

    ~UserDefault();

private:
    explicit UserDefault(const std::string& path);
    void write(const std::string& key, const std::string& text);

    sqlite3* db_ = nullptr;  // owned; null when the store runs in memory only
    std::unordered_map<std::string, std::string> values_;  // every stored value, as text
};

}  // namespace engine
