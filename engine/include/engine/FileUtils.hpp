#pragma once
// Files: the writable directory, the search paths that resolve relative names, and whole-file
// reads and writes.
//
// A relative name is looked up in each search path in order and the first existing file
// wins; relative search paths are taken under the resource root. The writable directory is a
// setting of the runner and of each test and always ends with a separator. Writes replace a
// file atomically (a new file renamed over the old one), so a crash never leaves half a file.
//
// What a relative name resolved to (and that it resolved to nothing) is remembered until the
// search paths or the resource root change, or a file is written or removed through this
// class: the resource folders do not change under a running app, and a frame would otherwise
// ask the disk about every font and picture through every search path. Absolute names are
// always asked of the disk. Thread-safe.

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Value.hpp"

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setWritablePath(const std::string& path);
    // With its trailing separator; the current directory until set.
    const std::string& getWritablePath() const { return writablePath_; }

    // The folder under which relative search paths are looked up (default: current directory).
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Forgets what relative names resolved to, for a caller that changed files under the
    // search paths by other means than this class.
    void purgeCachedPaths() const { forgetResolved(); }

    // The full path of an existing file, or "" when it is found nowhere. An absolute name is
    // returned as it is when the file exists.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    std::optional<std::vector<unsigned char>> getDataFromFile(const std::string& filename) const;
    // "" when the file is missing.
    std::string getStringFromFile(const std::string& filename) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;
    bool createDirectory(const std::string& path) const;

    // Reads an XML property list whose root is a dictionary (empty map when the file is
    // missing or malformed, with a log line).
    ValueMap getValueMapFromFile(const std::string& filename) const;
    // The same from text already in memory.
    static ValueMap getValueMapFromData(const std::string& xml);

private:
    FileUtils();
    std::string resolve(const std::string& directory, const std::string& filename) const;
    std::string lookUp(const std::string& filename) const;
    void forgetResolved() const;

    std::string writablePath_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    mutable std::mutex resolvedMutex_;  // guards resolved_
    mutable std::unordered_map<std::string, std::string> resolved_;  // relative name → full path, "" when absent
};

}  // namespace engine
